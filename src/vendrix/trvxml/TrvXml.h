#pragma once

#include <QElapsedTimer>
#include <QString>

#include <functional>

// TRVXML transfer files: the import into the staging tables, the export of
// the staged rows, and the structure check.
namespace vendrix {

// Lets the event loop run now and then while an operation of the UI thread
// works through many rows (user input waits until it has ended).
class TrvGiveWay {
  public:
    void operator()();

  private:
    QElapsedTimer timer_;
};

// "Ablage > Transferdatei öffnen > TRVXML": asks for a file and imports it.
// The file is read and checked whole before the staged rows are replaced, so
// a cancel or a refused file leaves the last load as it was.
void OpenTRVXML();
// The same for a given file (a drop); true when the check of the new rows was started.
bool OpenTRVXMLdrop(const QString& file);

// Completes the staged rows from the gauges of the database by identity
// number; false (after its message) when a query failed.
bool OpenTRVXMLHelper(TrvGiveWay* giveWay = nullptr);
// Umlaut entity texts ("&auml;") turned into letters.
QString correctuml(const QString& text);
// The external test position of that name (entities turned into letters), or 0.
int TRVXMLgetpruefposid(const QString& name);

// Checks a TRVXML text's structure and shows its header and one row per
// gauge in the main window; writes nothing else. False after its message.
bool ConvertToTRVXMLData(const QString& text);

// "Export nach TRVXML": the staged rows ready for a transfer as a TRVXML file.
void SaveAsTRVXML();
// Whether a staged row of this installation can be exported.
bool trvxmlExportReady();
// What follows an import: the status check of the staged rows. Tests of the
// file format alone put a stand-in here.
std::function<void(std::function<void(bool)>)>& importCheck();

} // namespace vendrix
