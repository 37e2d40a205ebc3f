/*
 * Pins the exact French sentences that Error builds from a code, a subject and an optional detail,
 * then checks how thrown exceptions turn into an Error. The first test builds errors directly from
 * a table; the second throws one exception at a time and passes it through Error::of. A change of
 * wording, spacing or punctuation in a message breaks these tests.
 */
#include <FolvanCore/DossierError.h>
#include <FolvanCore/Error.h>
#include <FolvanCore/FileWriteError.h>
#include <FolvanCore/RecognitionError.h>
#include <FolvanCore/Stopped.h>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

using namespace folvan;
using Code = Error::Code;

namespace {

// Texts that take what the failure is about, and the system's reason when there is one.
TEST(Error, TextsNameTheirSubjectAndReason) {
    struct Case {
        Code code;
        QString subject;
        QString detail;
        QString text;
    };
    // File subjects are cut to their last component, so /tmp/a/b.pdf shows as b.pdf, while folder
    // subjects keep the path as given. The sentence ends in one full stop whether or not the
    // detail brings its own: "le disque est plein." gains none, "Permission non accordée" gains
    // one.
    const Case cases[] = {
        {Code::fileExists,
         "/tmp/a/12 DUPONT - Facture.pdf",
         {},
         "Le fichier « 12 DUPONT - Facture.pdf » existe déjà."},
        {Code::fileNotWritten, "/tmp/a/b.pdf", {}, "Impossible d’enregistrer le fichier « b.pdf »."},
        {Code::fileNotWritten, "/tmp/a/b.pdf", "le disque est plein.",
         "Impossible d’enregistrer le fichier « b.pdf » : le disque est plein."},
        {Code::folderNotCreated, "/tmp/run/set", {}, "Impossible de créer le dossier « /tmp/run/set »."},
        {Code::folderNotCreated, "tries/12 DUPONT", "Permission non accordée",
         "Impossible de créer le dossier « tries/12 DUPONT » : Permission non accordée."},
        {Code::workFolderNotCreated, "tries", "Aucun espace disponible",
         "Impossible de créer un dossier de travail dans « tries » : Aucun espace disponible."},
        {Code::invalidFolderName, "..", {}, "Le nom « .. » ne peut pas nommer un dossier."},
        {Code::folderExists,
         "tries/12 DUPONT",
         {},
         "Le dossier « tries/12 DUPONT » existe déjà ; rien n’y a été écrit."},
        {Code::vehicleBeingSorted,
         "12 DUPONT",
         {},
         "Le véhicule « 12 DUPONT » est déjà en cours de tri par un autre folvan-batch ; ce scan est laissé "
         "de "
         "côté."},
    };
    for (const Case& c : cases) {
        const Error error(c.code, c.subject, c.detail);
        EXPECT_EQ(error.message(), c.text);
        EXPECT_STREQ(error.what(), c.text.toUtf8().constData());
        EXPECT_EQ(error.code(), c.code);
    }
}

// Each family of failures carries its code in the one type, and any exception becomes one.
TEST(Error, FamiliesAndForeignExceptionsCarryACode) {
    const auto codeOf = [](auto&& thrower) {
        try {
            thrower();
        } catch (...) {
            // Called inside the handler, because current_exception() refers to the caught
            // exception only while it is being handled.
            return Error::of(std::current_exception());
        }
        // Reached only if the callable returns normally; its text then makes a message comparison
        // fail with a telling value.
        return Error(Code::unexpected, QStringLiteral("nothing thrown"));
    };
    EXPECT_EQ(codeOf([] { throw Stopped(); }).message(), QStringLiteral("Opération annulée."));
    EXPECT_EQ(codeOf([] { throw RecognitionError(); }).message(),
              QStringLiteral("Le modèle de reconnaissance du français est introuvable."));
    EXPECT_EQ(codeOf([] { throw DossierError(Code::wrongPassword); }).message(),
              QStringLiteral("Ce mot de passe n’ouvre pas le PDF."));
    const Error written = codeOf([] { throw FileWriteError(Code::fileExists, QStringLiteral("/x/y.pdf")); });
    // The result equals a plain Error with the same code and subject, so passing through the
    // derived type loses neither.
    EXPECT_EQ(written, Error(Code::fileExists, QStringLiteral("/x/y.pdf")));
    EXPECT_EQ(codeOf([] { throw std::bad_alloc(); }).message(),
              QStringLiteral("La mémoire a manqué pour terminer l’opération."));
    EXPECT_EQ(codeOf([] { throw std::runtime_error("raw text never shown"); }).message(),
              QStringLiteral("Une erreur inattendue a interrompu l’opération."));
    // An int has no what() and no std::exception base, yet it still ends up with a code.
    EXPECT_EQ(codeOf([] { throw 42; }).code(), Code::unexpected);
}

} // namespace
