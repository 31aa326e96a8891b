#pragma once
// The export's Save As dialog: asked for from inside a tick, it opens window-modal and
// returns at once; the ticks go on while it is open, and the export is written when
// the user answers.
#include <QFileDialog>
#include <QObject>
#include <QPointer>

#include <functional>
#include <string>

class QWidget;

namespace horavel::host {

class ExportDialog final : public QObject {
  public:
    // Writes the CSV bytes to the path the user chose (in the file system's encoding).
    using Write = std::function<void(const std::string& path, const std::string& csv)>;

    // The dialog belongs to `window`; `stage`, the widget the interface is drawn in,
    // takes no input while it is open.
    ExportDialog(QWidget& window, QWidget& stage, Write write);
    // A question still open goes unanswered: nothing is written.
    ~ExportDialog() override;
    ExportDialog(const ExportDialog&) = delete;
    ExportDialog& operator=(const ExportDialog&) = delete;

    // Opens a fresh dialog for `csv` and returns without waiting for the answer. While
    // one is open, another request only brings it to the front: the user answers the
    // question they were asked, for the bytes it was asked for.
    void ask(std::string csv);
    // The dialog waiting for an answer; null when none is.
    QFileDialog* pending() const { return m_dialog; }

  private:
    void answered(int result);

    QWidget& m_window;
    QWidget& m_stage;
    Write m_write;
    QPointer<QFileDialog> m_dialog;
    std::string m_csv; // what the open dialog exports
};

} // namespace horavel::host
