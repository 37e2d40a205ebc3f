#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace folvan {

class PlatformServices;

// What the corrections settings show and do: the count of logged corrections (a copy, read
// anew on refresh, off the window's thread), the export to a JSON file chosen in a save panel, and the
// clearing of the log. One controller per settings view, so the window and the sheet keep their own message.
class SettingsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The shell makes the controllers")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY countTextChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged) // "" = none
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    // "Permettre la recherche dans le texte des PDF créés", kept in the preferences.
    Q_PROPERTY(bool searchableText READ searchableText WRITE setSearchableText NOTIFY searchableTextChanged)
    // "Dossier de numérisation", the folder watched as an inbox: "" when none; and whether a saved
    // set's scan moves into its "Triés". Kept in the preferences.
    Q_PROPERTY(QString scanFolder READ scanFolder NOTIFY scanFolderChanged)
    Q_PROPERTY(bool moveSorted READ moveSorted WRITE setMoveSorted NOTIFY moveSortedChanged)

  public:
    // folder: where the log lives; version: the application's version, empty when unknown.
    SettingsController(PlatformServices* platform, QString folder, QString version,
                       QObject* parent = nullptr);

    int count() const { return m_count; }
    QString countText() const { return countText(m_count); }
    QString message() const { return m_message; }
    QString versionText() const;
    bool searchableText() const { return m_searchableText; }
    void setSearchableText(bool on);
    QString scanFolder() const { return m_scanFolder; }
    bool moveSorted() const { return m_moveSorted; }
    void setMoveSorted(bool on);

    // Reads the count again (the view appears).
    Q_INVOKABLE void refresh();
    // The view is built afresh: count read again, no message.
    Q_INVOKABLE void reset();
    Q_INVOKABLE void exportLog();
    Q_INVOKABLE void clear();
    // Asks for the scanner's folder, starting in the one chosen before.
    Q_INVOKABLE void chooseScanFolder();
    // Watches no folder any more.
    Q_INVOKABLE void forgetScanFolder();

    static QString countText(int count);
    static QString proposedName(const QDate& today);
    // The message after an export into fileName that left out `skipped` broken lines.
    static QString exportedText(const QString& fileName, int skipped);

  signals:
    void countChanged();
    void countTextChanged();
    void messageChanged();
    void searchableTextChanged(bool on);
    void scanFolderChanged(const QString& folder);
    void moveSortedChanged(bool on);

  private:
    // Reads the count on a worker; the count changes when it is known.
    void readCount();
    void setCount(int count);
    void setMessage(const QString& message);
    // Signals a choice made here or in the other settings view.
    void showSearchableText(bool on);
    void setScanFolder(const QString& folder);
    // The message when a choice could not be written.
    static QString notSaved();

    PlatformServices* m_platform;
    QString m_folder;
    QString m_version;
    int m_count = 0;
    int m_readings = 0; // readings of the count asked for
    QString m_message;
    bool m_searchableText;
    QString m_scanFolder;
    bool m_moveSorted;
};

} // namespace folvan
