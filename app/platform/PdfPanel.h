#pragma once

#include <QFileDialog>

namespace folvan {

// The panel that chooses a scan. Qt's panel reads file names as text, so a name whose bytes are not
// text shows with replacement characters, names no file, and the panel would refuse it: such a
// choice is looked for by how it shows (FileLocation::fromShown) and kept as a location.
class PdfPanel : public QFileDialog {
  public:
    PdfPanel(const QString& title, const QString& folder);

    // The location of the file chosen once the panel is accepted; "" before.
    QString location() const { return m_location; }

    void accept() override;

  private:
    QString m_location;
};

} // namespace folvan
