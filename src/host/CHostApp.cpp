#include "CHostApp.h"

#include "CHostDlg.h"

#include <QKeyEvent>

namespace {

// Enter and Escape never close the window and never reach the interface.
class EnterEscapeFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                // The Save As dialog keeps its own Enter and Escape.
                if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() && w->window()->objectName() == "horavel")
                    return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

CHostApp::CHostApp(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName("Horavel");
    setApplicationVersion("0.1.0");
    installEventFilter(new EnterEscapeFilter(this));
}

int CHostApp::InitInstance()
{
    CHostDlg dlg;
    dlg.show();
    return exec();
}
