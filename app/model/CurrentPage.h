#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace folvan {

// The review's current page as the detail panel shows it: the page list's roles of its row, where it
// goes and the document menu's label. `valid` is false when no page is current; the other properties
// then hold their defaults. One signal for all: they change together.
class CurrentPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the model")
    Q_PROPERTY(bool valid READ valid NOTIFY changed)
    Q_PROPERTY(int index READ index NOTIFY changed)
    Q_PROPERTY(int number READ number NOTIFY changed)
    Q_PROPERTY(QString type READ type NOTIFY changed)
    Q_PROPERTY(int rotation READ rotation NOTIFY changed)
    Q_PROPERTY(bool excluded READ excluded NOTIFY changed)
    // "discarded" | "classified" | "unclassified", as the page list's kind role.
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QString fileName READ fileName NOTIFY changed)
    Q_PROPERTY(QString preview READ preview NOTIFY changed)
    Q_PROPERTY(QString zoom READ zoom NOTIFY changed)
    // The detail panel's line: the file name, or why the page goes nowhere yet.
    Q_PROPERTY(QString destination READ destination NOTIFY changed)
    // The document menu's label: the page's document, or "Choisir un document…".
    Q_PROPERTY(QString menuLabel READ menuLabel NOTIFY changed)
    // What was corrected on the page, as the page list's fixes role.
    Q_PROPERTY(QString fixes READ fixes NOTIFY changed)

  public:
    struct Values {
        int index = -1;
        int number = 0;
        QString type;
        int rotation = 0;
        bool excluded = false;
        QString kind;
        QString fileName;
        QString preview;
        QString zoom;
        QString destination;
        QString menuLabel;
        QString fixes;
        bool operator==(const Values&) const = default;
    };

    using QObject::QObject;

    bool valid() const { return m_values.index >= 0; }
    int index() const { return m_values.index; }
    int number() const { return m_values.number; }
    QString type() const { return m_values.type; }
    int rotation() const { return m_values.rotation; }
    bool excluded() const { return m_values.excluded; }
    QString kind() const { return m_values.kind; }
    QString fileName() const { return m_values.fileName; }
    QString preview() const { return m_values.preview; }
    QString zoom() const { return m_values.zoom; }
    QString destination() const { return m_values.destination; }
    QString menuLabel() const { return m_values.menuLabel; }
    QString fixes() const { return m_values.fixes; }

    // Signals when any value changed.
    void set(const Values& values);

  signals:
    void changed();

  private:
    Values m_values;
};

} // namespace folvan
