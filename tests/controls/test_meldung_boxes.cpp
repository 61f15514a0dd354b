/*
 * Runs the same tests on MeldungNote and MeldungStop through a typed fixture. A box type hands out
 * its open instance from get until OK or showModal ends it; the next get then builds a new box,
 * while the old one is deleted only when its deferred delete is delivered. The tests therefore
 * hold boxes in QPointer where deletion matters and call flushDeletes to bring it about. Boxes
 * still open at the end of a typed test are removed in TearDown, because get would otherwise
 * return them to the next test with their old texts.
 */
#include "ModalHelpers.h"
#include "controls/MeldungBoxes.h"
#include "controls/TestResponder.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <gmock/gmock.h>

using namespace controls;
using ::testing::ElementsAre;

namespace {

template <class Box> class MeldungBoxTest : public ::testing::Test {
  protected:
    // Some tests, such as the one for the layout, leave their box open and count on this. The list
    // of top level widgets is a copy, so deleting while looping over it does not disturb the loop.
    void TearDown() override {
        // A box left open by a failing test must not be handed to the next one.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<MeldungBox*>(w)) delete w;
    }

    // Tests call this as this->get, because the fixture is a dependent base class and its members
    // are not found by plain name.
    static Box* get(const QString& title, const QString& text) { return Box::get(title, text); }

    // A deferred delete normally waits for control to return to the event loop, and processEvents
    // alone does not deliver it at this level. This call does so at once.
    static void flushDeletes() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

using BoxTypes = ::testing::Types<MeldungNote, MeldungStop>;
// Has to stand before the first TYPED_TEST of the suite, since that is where each test is bound to
// both types.
TYPED_TEST_SUITE(MeldungBoxTest, BoxTypes);

} // namespace

TYPED_TEST(MeldungBoxTest, BuildingCopiesTitleAndTextUnchanged) {
    struct Case {
        QString title;
        QString text;
    };
    // An empty title, an empty text, blanks at both ends of a title and a line break: none of them
    // may be trimmed, replaced or filled in.
    const Case cases[] = {
        {"Prüfmittelausgabe", "Prüfmittel erfolgreich ausgegeben"},
        {"", "Das Prüfmittel wurde gelöscht."},
        {"  Gage check out ", ""},
        {"Error", "Error NIL Cursor\nLoadList"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        TypeParam* box = this->get(c.title, c.text);
        EXPECT_EQ(box->windowTitle(), c.title);
        EXPECT_EQ(box->StaticText1->text(), c.text);
        EXPECT_FALSE(box->isVisible()) << "the caller shows the box";
        // Ends the instance. Without it the next pass would get this same box back, still with the
        // texts of this case.
        box->PushButton1_Action();
    }
}

TYPED_TEST(MeldungBoxTest, ASecondRequestWhileOpenGetsTheSameBoxWithItsOldTexts) {
    TypeParam* first = this->get("Erster", "erster Text");
    TypeParam* second = this->get("Zweiter", "zweiter Text");
    // The second pair of texts is dropped, not applied to the open box.
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->windowTitle(), "Erster");
    EXPECT_EQ(second->StaticText1->text(), "erster Text");
}

TYPED_TEST(MeldungBoxTest, OkEndsTheInstanceAndTheNextRequestBuildsAFreshBox) {
    // Becomes null by itself when the box is deleted, which the last check depends on.
    QPointer<TypeParam> first = this->get("Erster", "erster Text");
    first->show();
    first->PushButton1->click();
    EXPECT_FALSE(first->isVisible());

    TypeParam* second = this->get("Zweiter", "zweiter Text");
    // The old box is hidden but not yet deleted here, so its address cannot have been reused and
    // the comparison is meaningful.
    EXPECT_NE(second, first.data());
    EXPECT_EQ(second->windowTitle(), "Zweiter");
    EXPECT_EQ(second->StaticText1->text(), "zweiter Text");

    this->flushDeletes();
    EXPECT_TRUE(first.isNull()) << "a closed box is deleted";
}

TYPED_TEST(MeldungBoxTest, HasTheFixedLayout) {
    TypeParam* box = this->get("T", "X");
    box->show();
    // Lets the events caused by show run before geometry and focus are read.
    QApplication::processEvents();

    EXPECT_EQ(box->size(), QSize(480, 120));
    // Equal minimum and maximum sizes are what keeps the user from resizing the box.
    EXPECT_EQ(box->minimumSize(), box->maximumSize()) << "not resizable";
    EXPECT_TRUE(box->isModal());
    const Qt::WindowFlags flags = box->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags &
                 (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The centre of a rectangle with an even size is rounded, so a difference of one pixel is
    // allowed.
    EXPECT_LE((box->geometry().center() - screen.center()).manhattanLength(), 1);

    // The right edge is at 389 + 69 = 458, the same as that of the label, 85 + 373, which leaves
    // 22 pixels to the edge of the box.
    EXPECT_EQ(box->PushButton1->geometry(), QRect(389, 80, 69, 20));
    EXPECT_EQ(box->PushButton1->text(), "OK");
    EXPECT_TRUE(box->PushButton1->isDefault());
    EXPECT_EQ(box->StaticText1->geometry(), QRect(85, 14, 373, 48));
    EXPECT_TRUE(box->StaticText1->wordWrap());
    EXPECT_EQ(box->StaticText1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(box->StaticText1->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_EQ(box->StaticText1->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(box->Canvas1->geometry(), QRect(20, 14, 48, 48));
    EXPECT_EQ(box->Canvas1->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(QApplication::focusWidget(), box->PushButton1) << "first in the tab order";
}

// A text longer than three lines is read whole: the box grows downwards,
// its width, its label's width and the button's place from the right stay.
TYPED_TEST(MeldungBoxTest, ALongTextGrowsTheBoxDownwardsAndIsReadWhole) {
    const QString text = QString("Dieser Text ist viel zu lang für das Meldungsfeld. ").repeated(12);
    TypeParam* box = this->get("T", text);
    box->show();
    QApplication::processEvents();
    // Guards the test itself: if the text fitted into the usual 48 pixels, the checks on growing
    // would prove nothing.
    EXPECT_GT(box->StaticText1->heightForWidth(373), 48) << "the text really needs more room";
    // Asks the label how much height its wrapped text needs at its present width; being at least
    // that high means no line is cut off.
    EXPECT_LE(box->StaticText1->heightForWidth(box->StaticText1->width()), box->StaticText1->height());
    EXPECT_EQ(box->StaticText1->width(), 373);
    EXPECT_EQ(box->width(), 480);
    EXPECT_GT(box->height(), 120);
    EXPECT_EQ(box->minimumSize(), box->maximumSize()) << "not resizable";
    EXPECT_GE(box->PushButton1->y(), box->StaticText1->geometry().bottom()) << "the button is below the text";
    EXPECT_LE(box->PushButton1->geometry().bottom(), box->height());
}

TYPED_TEST(MeldungBoxTest, EscapeDoesNotCloseTheBoxButReturnPressesOk) {
    QPointer<TypeParam> box = this->get("T", "X");
    int clicks = 0;
    QObject::connect(box->PushButton1, &QPushButton::clicked, [&] { ++clicks; });
    box->show();

    // QDialog closes on Escape by default, so the box has to suppress that.
    ctltest::pressKey(box, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(box->isVisible());
    // Getting the same pointer for other texts shows that the instance has not ended, which
    // visibility alone would not tell.
    EXPECT_EQ(this->get("other", "other"), box.data()) << "still the open instance";

    ctltest::pressKey(box, Qt::Key_Return);
    // Return ends the box and its deletion follows from the event loop, hence the waiting. The
    // count then shows that one key press gave exactly one click.
    EXPECT_TRUE(ctltest::processUntil([&] { return box.isNull(); }));
    EXPECT_EQ(clicks, 1);
}

TYPED_TEST(MeldungBoxTest, ShowModalGoesThroughTheResponderAndEndsTheInstance) {
    RecordingResponder responder;
    ScopedResponder scope(&responder);
    QPointer<TypeParam> box = this->get("Prüfmittelausgabe", "Prüfmittel erfolgreich ausgegeben");

    // With a responder in place the call returns without anyone pressing OK, and the request it
    // recorded carries everything the box would have shown.
    EXPECT_EQ(box->showModal(), QDialog::Accepted);

    ASSERT_EQ(responder.shown.size(), 1u);
    const DialogRequest& r = responder.shown[0];
    EXPECT_EQ(r.kind, TypeParam::Kind);
    EXPECT_EQ(r.title, "Prüfmittelausgabe");
    EXPECT_EQ(r.text, "Prüfmittel erfolgreich ausgegeben");
    EXPECT_THAT(r.buttons, ElementsAre("OK"));
    // Asked before the deletes are flushed, while the old box still exists, so a different pointer
    // really means a new instance.
    EXPECT_NE(this->get("Neu", "neu"), box.data());
    this->flushDeletes();
    EXPECT_TRUE(box.isNull());
}

TYPED_TEST(MeldungBoxTest, ShowModalWithoutResponderWaitsForOk) {
    QPointer<TypeParam> box = this->get("T", "X");
    bool wasModal = false;
    // Has to be set up before showModal, which does not return until the box is closed.
    const auto answer = ctltest::whenModalShown([&](QWidget* modal) {
        wasModal = modal == box.data();
        ctltest::pressKey(modal, Qt::Key_Escape); // ignored
        // Had Escape already ended the box, showModal would not return Accepted below.
        box->PushButton1->click();
    });
    EXPECT_EQ(box->showModal(), QDialog::Accepted);
    EXPECT_TRUE(wasModal);
    this->flushDeletes();
    EXPECT_TRUE(box.isNull());
}

TYPED_TEST(MeldungBoxTest, CanvasDrawsTheIconAtItsTopLeft) {
    TypeParam* box = this->get("T", "X");
    box->show();
    const QImage image = box->Canvas1->grab().toImage();
    // The picture is in device pixels, so the 48 x 48 of the canvas is multiplied by the pixel
    // ratio.
    ASSERT_EQ(image.size(), QSize(48, 48) * image.devicePixelRatio());

    // Bounding box of the pixels that differ from the untouched bottom-right corner.
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    // Starts out empty and grows by each differing pixel. An icon filling 32 x 32 pixels at the
    // corner ends up as a rectangle with left 0, top 0 and width 32.
    QRect drawn;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) drawn |= QRect(x, y, 1, 1);
    ASSERT_FALSE(drawn.isEmpty()) << "no icon drawn";
    // Up to three pixels are allowed for a transparent border of the icon.
    EXPECT_LE(drawn.left(), 3);
    EXPECT_LE(drawn.top(), 3);
    EXPECT_GE(drawn.width(), 16);
}

// Needs both types in one body, so it is a plain test without the typed fixture. It therefore has
// to close both boxes and flush the deletes itself.
TEST(MeldungBoxes, NoteAndStopAreSeparateBoxesWithDifferentIcons) {
    MeldungNote* note = MeldungNote::get("Hinweis", "n");
    MeldungStop* stop = MeldungStop::get("Fehler", "s");
    EXPECT_NE(static_cast<MeldungBox*>(note), static_cast<MeldungBox*>(stop));
    EXPECT_EQ(note->windowTitle(), "Hinweis");
    EXPECT_EQ(stop->windowTitle(), "Fehler");
    note->show();
    stop->show();
    EXPECT_NE(note->Canvas1->grab().toImage(), stop->Canvas1->grab().toImage());
    note->PushButton1_Action();
    stop->PushButton1_Action();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
