/*
 * A panel for one existing PDF that can also accept a file whose name is not valid text. accept()
 * stores the choice in m_location, which callers read instead of selectedFiles().
 */
#include "platform/PdfPanel.h"

#include "platform/FileLocation.h"

#include <QFileInfo>

namespace folvan {

PdfPanel::PdfPanel(const QString& title, const QString& folder)
    : QFileDialog(nullptr, title, folder, QStringLiteral("Documents PDF (*.pdf *.PDF)")) {
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
}

void PdfPanel::accept() {
    const QStringList files = selectedFiles();
    if (files.size() != 1)
        return QFileDialog::accept();
    if (QFileInfo::exists(files.first())) {
        m_location = files.first();
        return QFileDialog::accept();
    }
    m_location = FileLocation::fromShown(files.first());
    if (m_location.isEmpty())
        return QFileDialog::accept(); // the panel says the file cannot be found
    // Skips QFileDialog's own check, which would look for the shown name and not find it.
    QDialog::accept();
}

} // namespace folvan
