#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace folvan {

class AppModel;

// The logic of the name sheet: the name being typed for the current page, whether its whole
// group is renamed, the file name it would give, and the merge question when another kept page
// already carries that name. Nothing reaches the model before apply(). Created by the sheet each
// time it opens (QML type "NameEditor"); setting `model` fills `name` with the current page's type.
class NameEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(folvan::AppModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool all READ all WRITE setAll NOTIFY allChanged)
    Q_PROPERTY(bool confirm READ confirm WRITE setConfirm NOTIFY confirmChanged)
    Q_PROPERTY(int groupCount READ groupCount NOTIFY groupCountChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY validChanged)
    Q_PROPERTY(QString preview READ preview NOTIFY previewChanged)

  public:
    explicit NameEditor(QObject* parent = nullptr);

    AppModel* model() const { return m_model; }
    void setModel(AppModel* model);
    QString name() const { return m_name; }
    void setName(const QString& name);
    bool all() const { return m_all; }
    void setAll(bool all);
    bool confirm() const { return m_confirm; }
    void setConfirm(bool confirm);

    // The number of pages whose type equals the current page's, ignoring case (1 without a name).
    int groupCount() const;
    // The name without spaces and tabs at its ends.
    QString trimmedName() const;
    bool valid() const;
    // The resulting file name, or what is wrong with the name typed ("" before anything is typed).
    QString preview() const;

    // Asks the merge question when another kept page, outside the renamed pages, carries the
    // name; otherwise applies.
    Q_INVOKABLE void validate();
    // Renames the current page (or its group) and signals `applied`.
    Q_INVOKABLE void apply();

  signals:
    void modelChanged();
    void nameChanged();
    void groupCountChanged();
    void validChanged();
    void previewChanged();
    void allChanged();
    void confirmChanged();
    void applied();

  private:
    bool renamesGroup() const;
    // Whether the file name it gives stays within what a file system accepts.
    bool fits() const;

    QPointer<AppModel> m_model;
    QString m_name;
    bool m_edited = false; // the user has changed the name since the sheet opened
    bool m_all = true;
    bool m_confirm = false;
};

} // namespace folvan
