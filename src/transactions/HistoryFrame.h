#pragma once

#include "controls/DialogFrame.h"

// The frame of the log-book, undo, archive and external-data windows: a
// fixed size, a close box only, and the layout's points as pixels.
namespace transactions {

enum class Placement { Default, Centred };

inline void historyFrame(QDialog* d, const QString& title, int width, int height, bool modal,
                         Placement placement = Placement::Default) {
    controls::frameDialog(d, title,
                          {.width = width,
                           .height = height,
                           .modal = modal,
                           .font = controls::FrameFont::Pixels,
                           .centring = placement == Placement::Centred ? controls::FrameCentring::HalfSize
                                                                       : controls::FrameCentring::None});
}

} // namespace transactions
