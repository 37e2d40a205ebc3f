/*
 * Turns reviewed pages into correction records without repeating a state already recorded.
 * newCorrections() puts the key of each recorded state in m_logged, which outlives the call, and
 * skips a state whose key is there. forgetCorrections() rebuilds the keys from the records and
 * removes them, so the same states can be recorded again.
 */
#include "FolvanCore/Analyzer.h"
#include "FolvanCore/Dossier.h"

namespace folvan {

namespace {

// The reviewed state of a page: index|effective type|rotation|excluded, e.g. "4|Facture (2)|90|false".
QString correctionKey(int index, const QString& effectiveType, int rotation, bool excluded) {
    return QStringLiteral("%1|%2|%3|%4")
        .arg(QString::number(index), effectiveType, QString::number(rotation),
             excluded ? QStringLiteral("true") : QStringLiteral("false"));
}

QString correctionKey(const PageState& state) {
    // An excluded page's type is left out, so changing it makes no new key: "4||90|true". Skew is
    // not in the key either.
    return correctionKey(state.index, state.excluded ? QString() : state.type, state.rotation,
                         state.excluded);
}

} // namespace

std::vector<Correction> Dossier::newCorrections(const std::vector<PageState>& states, const QString& source,
                                                const QString& version) {
    std::vector<Correction> corrections;
    for (const PageState& state : states) {
        if (!state.corrected())
            continue;
        // Recorded before the title is read, so one state of a page is never logged twice.
        const QString key = correctionKey(state);
        if (m_logged.contains(key))
            continue;
        m_logged.insert(key);
        QString title;
        // A blank page, or one that page() does not return, is still recorded, with an empty
        // title.
        if (!state.blank) {
            if (const std::optional<PdfPage> pdfPage = page(state.index))
                title = Analyzer::titleText(*pdfPage, state.rotation, state.skew);
        }
        corrections.emplace_back(state, source, version, title);
    }
    return corrections;
}

void Dossier::forgetCorrections(const std::vector<Correction>& corrections) {
    // Records count pages from 1, keys from 0: page 5 gives index 4.
    for (const Correction& correction : corrections)
        m_logged.remove(correctionKey(correction.page - 1, correction.corrige.type,
                                      correction.corrige.rotation, correction.corrige.ecartee));
}

} // namespace folvan
