#include "ExportDialog.h"

#include <QFile>
#include <QFileDialog>

#include <utility>

namespace horavel::host {

ExportDialog::ExportDialog(QWidget& window, QWidget& stage, Write write)
    : m_window(window), m_stage(stage), m_write(std::move(write))
{
}

ExportDialog::~ExportDialog()
{
    if (!m_dialog)
        return;
    // Closing it now must not count as an answer.
    QObject::disconnect(m_dialog, nullptr, this, nullptr);
    delete m_dialog;
}

void ExportDialog::ask(std::string csv)
{
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    m_csv = std::move(csv);
    // A fresh dialog each time, so the name starts empty; the working directory stays.
    m_dialog = new QFileDialog(&m_window, "Export");
    m_dialog->setAcceptMode(QFileDialog::AcceptSave);
    m_dialog->setFileMode(QFileDialog::AnyFile);
    m_dialog->setNameFilter("Comma Separated Values (*.csv)");
    m_dialog->setDefaultSuffix("csv");
    m_dialog->setOption(QFileDialog::DontUseNativeDialog);
    connect(m_dialog, &QDialog::finished, this, &ExportDialog::answered);
    // The stage takes no input while the dialog is open (disabling the window itself
    // would disable the dialog too, as it is the window's child).
    m_stage.setEnabled(false);
    m_dialog->open(); // window-modal, and no event loop of its own
}

void ExportDialog::answered(int result)
{
    QFileDialog* dialog = m_dialog;
    if (!dialog)
        return;
    m_dialog = nullptr;
    const QStringList files = dialog->selectedFiles();
    dialog->deleteLater();
    m_stage.setEnabled(true);
    m_stage.setFocus();
    std::string csv = std::exchange(m_csv, {});
    if (result != QDialog::Accepted || files.isEmpty())
        return;
    m_write(QFile::encodeName(files.first()).toStdString(), csv);
}

} // namespace horavel::host
