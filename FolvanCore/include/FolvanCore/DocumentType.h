#pragma once

#include <QString>
#include <QStringList>

namespace folvan {

// The eleven document type names. The empty string means "no type".
namespace DocumentType {

extern const QString cession;
extern const QString accuseCession;
extern const QString declaration;
extern const QString recepisse;
extern const QString mandat;
extern const QString carteGrise;
extern const QString nonGage;
extern const QString controleTechnique;
extern const QString facture;
extern const QString kbis;
extern const QString identite;

const QStringList& all();

} // namespace DocumentType
} // namespace folvan
