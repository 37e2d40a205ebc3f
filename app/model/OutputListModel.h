#pragma once

#include <FolvanCore/OutputPdf.h>

#include <QAbstractListModel>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace folvan {

// The model's outputs as a list for QML, in the order generation returned them. Each row shows
// where its file was last saved, under the name it was written with, else the generated file.
class OutputListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the model")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    // "1 PDF prêt", "3 PDF prêts".
    Q_PROPERTY(QString readyText READ readyText NOTIFY countChanged)

  public:
    enum Role {
        PathRole = Qt::UserRole + 1, // string: absolute path of the file shown
        UrlRole,                     // url: file URL of it, for drag and drop
        FileNameRole,                // string: last component of the path, with extension
        PagesRole,                   // string: the record's label of the source pages
        PagesLabelRole,              // string: pages + " du scan"
    };
    Q_ENUM(Role)

    explicit OutputListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Every role of a row by its name; {} when the row does not exist.
    Q_INVOKABLE QVariantMap get(int row) const;

    void setOutputs(const std::vector<OutputPdf>& outputs);
    QString readyText() const;
    // The files the first rows were saved as, in the rows' order.
    void setSaved(const std::vector<QString>& paths);
    // The file each row shows.
    const std::vector<QString>& paths() const { return m_paths; }

  signals:
    void countChanged();

  private:
    std::vector<OutputPdf> m_outputs;
    std::vector<QString> m_paths; // one per output
};

} // namespace folvan
