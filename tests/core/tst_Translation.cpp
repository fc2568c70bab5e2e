// The translation lookup: language choice, the French-to-English table and placeholder filling.
#include "core/Defaults.h"
#include "core/Translation.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The tests share one settings store, Defaults::standard(), and switch language by writing its
// "language" key. Each of them sets the language it needs first, and cleanup() takes the key away
// again, so no test depends on the order they run in.
class TranslationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void language_data();
    void language();
    void lookup_data();
    void lookup();
    void placeholders_data();
    void placeholders();
    void tableEntriesKeepTheirPlaces();
    void translationText();
    void languageChangeNotifiesViews();

private:
    // Kept as a member so that the directory lasts for the whole run; it is deleted with the test
    // object.
    QTemporaryDir m_config;
};

// Runs once before the other tests. The variable is set before any of them touches Defaults, so
// that a configuration path looked up from it leads to the temporary directory and not to the
// user's own.
void TranslationTest::initTestCase()
{
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
}

// Runs after every data row as well as every plain test, so neither the preferred languages nor
// the setting of one row leaks into the next.
void TranslationTest::cleanup()
{
    setPreferredLanguagesForTesting(std::nullopt);
    Defaults::standard().remove("language");
}

void TranslationTest::language_data()
{
    QTest::addColumn<QJsonValue>("setting");     // undefined: no setting
    QTest::addColumn<QStringList>("preferred");
    QTest::addColumn<bool>("english");

    // An explicit "en" or "fr" wins over the system's list; the list counts only for "system" or
    // when there is no setting.
    QTest::newRow("en on a French system") << QJsonValue("en") << QStringList{"fr-FR", "fr"} << true;
    QTest::newRow("fr on an English system") << QJsonValue("fr") << QStringList{"en-US"} << false;
    QTest::newRow("system, French for Canada") << QJsonValue("system") << QStringList{"fr-CA"} << false;
    // Only the first preferred language decides: en-GB comes before fr-FR, so the result is
    // English.
    QTest::newRow("system, British English") << QJsonValue("system") << QStringList{"en-GB", "fr-FR"} << true;
    // Any first language that does not start with "fr" gives English, even with French second in
    // the list. An empty list gives French.
    QTest::newRow("system, German") << QJsonValue("system") << QStringList{"de-DE", "fr-FR"} << true;
    QTest::newRow("system, empty list") << QJsonValue("system") << QStringList{} << false;
    QTest::newRow("no setting follows the system") << QJsonValue(QJsonValue::Undefined) << QStringList{"en-US"} << true;
    // If "EN" were read as "en", this row would be English in spite of its French list.
    QTest::newRow("EN is not en") << QJsonValue("EN") << QStringList{"fr-FR"} << false;
    QTest::newRow("prefix test is case-sensitive") << QJsonValue("system") << QStringList{"FR-fr"} << true;
    QTest::newRow("a setting that is no text") << QJsonValue(true) << QStringList{"fr-FR"} << false;
}

void TranslationTest::language()
{
    QFETCH(QJsonValue, setting);
    QFETCH(QStringList, preferred);
    QFETCH(bool, english);
    setPreferredLanguagesForTesting(preferred);
    Defaults::standard().setValue("language", setting);
    QCOMPARE(isEnglish(), english);
    // The formatting locale has two values only: British preferences still give en_US, and
    // Canadian French gives fr_FR.
    QCOMPARE(formattingLocale().name(), english ? "en_US" : "fr_FR");
    QCOMPARE(translate("Bonjour"), english ? "Good morning" : "Bonjour");
}

// The whole French text is the key and has to match exactly, blanks, case and ellipsis included. A
// text with no row comes back unchanged, so a near miss shows French in the English interface and
// raises no error.
void TranslationTest::lookup_data()
{
    QTest::addColumn<QString>("french");
    QTest::addColumn<QString>("english");
    QTest::newRow("no row: service name") << "Spotify" << "Spotify";
    QTest::newRow("trailing blank") << "Ta musique, ici. " << "Your music, here. ";
    QTest::newRow("trailing blank missing") << "Ta musique, ici." << "Ta musique, ici.";
    QTest::newRow("leading blank") << " Extraits de 30 secondes." << " 30-second previews.";
    QTest::newRow("without its leading blank is another row") << "Extraits de 30 secondes." << "30-second previews.";
    QTest::newRow("Synchronisé with its blank") << "Synchronisé " << "Synced ";
    QTest::newRow("ellipsis character") << "Réglages…" << "Settings…";
    QTest::newRow("three dots are not the ellipsis") << "Réglages..." << "Réglages...";
    QTest::newRow("case counts") << "bonjour" << "bonjour";
    QTest::newRow("guillemets") << "« %@ » ajouté" << "“%@” added";
}

void TranslationTest::lookup()
{
    QFETCH(QString, french);
    QFETCH(QString, english);
    Defaults::standard().setValue("language", "en");
    QCOMPARE(translate(french), english);
    // In French the key is itself the text to show, so every row must come back as it went in.
    Defaults::standard().setValue("language", "fr");
    QCOMPARE(translate(french), french);
}

// A plain %@ takes the next argument and %2$@ takes the second, counting from 1. In English the
// key is translated first and the places of the English text are then filled, so numbered places
// let a translation change the order.
void TranslationTest::placeholders_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");

    QTest::newRow("numbered in English") << "en" << "%@ / %@ titres" << QStringList{"3", "12"} << "3 / 12 tracks";
    QTest::newRow("plain in French") << "fr" << "%@ / %@ titres" << QStringList{"3", "12"} << "3 / 12 titres";
    QTest::newRow("step of") << "en" << "Étape %@ sur %@" << QStringList{"2", "4"} << "Step 2 of 4";
    QTest::newRow("no arguments keep the places") << "fr" << "%@ titres" << QStringList{} << "%@ titres";
    QTest::newRow("no arguments keep numbered places") << "en" << "%@ / %@ titres" << QStringList{} << "%1$@ / %2$@ tracks";
    QTest::newRow("extra places stay") << "fr" << "%@ et %@" << QStringList{"a"} << "a et %@";
    QTest::newRow("extra arguments unused") << "fr" << "%@ connecté" << QStringList{"Deezer", "x"} << "Deezer connecté";
    // The text is filled in one pass. Replacing one place after another would put the second value
    // into the first one's %@ and give "x et %@".
    QTest::newRow("value is not read again") << "fr" << "%@ et %@" << QStringList{"%@", "x"} << "%@ et x";
    QTest::newRow("numbered value is not read again") << "en" << "%@ / %@ titres" << QStringList{"%2$@", "12"} << "%2$@ / 12 tracks";
    QTest::newRow("playlist name shown as typed") << "fr" << "« %@ » supprimée" << QStringList{"100%@ %1$@ fun"} << "« 100%@ %1$@ fun » supprimée";
    // Only one argument is given, so the third place stays as written while the first is filled.
    QTest::newRow("numbered beyond the arguments stays") << "fr" << "%3$@ %1$@" << QStringList{"a"} << "%3$@ a";
    // A numbered place does not move the plain count on: %1$@ gives a, the first %@ gives a again
    // and the second gives b.
    QTest::newRow("numbered and plain counted apart") << "fr" << "%1$@ %@ %@" << QStringList{"a", "b"} << "a a b";
    // A percent sign that does not begin a place is ordinary text.
    QTest::newRow("lone percent") << "fr" << "100 % %@" << QStringList{"sûr"} << "100 % sûr";
    QTest::newRow("percent at the end") << "fr" << "%@ %" << QStringList{"a"} << "a %";
    QTest::newRow("the same numbered place twice") << "fr" << "%1$@-%1$@" << QStringList{"x"} << "x-x";
}

void TranslationTest::placeholders()
{
    QFETCH(QString, language);
    QFETCH(QString, key);
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    Defaults::standard().setValue("language", language);
    QCOMPARE(translate(key, args), expected);
}

void TranslationTest::tableEntriesKeepTheirPlaces()
{
    // Every entry must place as many values as its French key has places, or a value would be
    // lost or shown twice in English.
    // A French text written twice in the table would keep only one of its English entries.
    QCOMPARE(translationTable().size(), translationPairCount);
    Defaults::standard().setValue("language", "en");
    static const QRegularExpression place(QStringLiteral("%(\\d+\\$)?@"));
    // Circled digits serve as values that can be counted in the result. An English text with such
    // a character of its own would fail the count below.
    const QStringList samples{"\u2460", "\u2461", "\u2462", "\u2463"};
    for (auto it = translationTable().constBegin(); it != translationTable().constEnd(); ++it) {
        // This counts plain places only, since "%1$@" does not contain "%@". French keys are
        // therefore expected to use the plain form.
        const int places = int(it.key().count(QStringLiteral("%@")));
        // Guards samples.at(i) below: a key with five places needs a fifth sample here.
        QVERIFY2(places <= samples.size(), qPrintable(it.key()));
        const QString english = translate(it.key(), samples.mid(0, places));
        for (int i = 0; i < places; ++i)
            QVERIFY2(english.count(samples.at(i)) == 1, qPrintable(it.key() + " → " + english));
        // Catches an English text with more places than its French key: the surplus place finds no
        // argument and stays in the result.
        QVERIFY2(!place.match(english).hasMatch(), qPrintable(it.key() + " → " + english));
        // An empty translation without places would pass all the checks above.
        QVERIFY2(!it.value().isEmpty(), qPrintable(it.key()));
    }
}

void TranslationTest::translationText()
{
    Defaults::standard().setValue("language", "en");
    TranslationText text;
    // Literal pieces go into the key as they are. An argument puts %@ into the key and its value
    // into the list, so the sentence is looked up as a whole.
    text.appendTranslationArgument("Deezer").append(" ne permet pas cette action.");
    QCOMPARE(text.key, "%@ ne permet pas cette action.");
    QCOMPARE(text.translated(), "Deezer doesn't allow this.");

    TranslationText count;
    // Numbers are stored as text, with their sign, and fill a place just as a string does.
    count.append("Étape ").appendTranslationNumber(-2).append(" sur ").appendTranslationNumber(4);
    QCOMPARE(count.key, "Étape %@ sur %@");
    QCOMPARE(count.arguments, (QStringList{"-2", "4"}));
    QCOMPARE(count.translated(), "Step -2 of 4");
}

// The counts are read straight after each setValue() with no event loop in between, so the signal
// has to be sent during the call.
void TranslationTest::languageChangeNotifiesViews()
{
    // Set before the state exists, so that the later "en" is a real change and this one is not
    // counted.
    Defaults::standard().setValue("language", "fr");
    TranslationState state;
    QSignalSpy spy(&state, &TranslationState::languageChanged);
    const int before = state.revision();
    // Another key must not make the views evaluate their texts again.
    Defaults::standard().setValue("vinyl", "zebra");
    QCOMPARE(spy.size(), 0);
    Defaults::standard().setValue("language", "en");
    QCOMPARE(spy.size(), 1);
    QVERIFY(state.revision() != before);
    QVERIFY(state.english());
    QCOMPARE(state.localeName(), "en_US");
    QCOMPARE(state.translate("Étape %@ sur %@", {"1", "3"}), "Step 1 of 3");
    // Removing the key counts as a change too, whichever language the machine's own list then
    // gives.
    Defaults::standard().remove("language");
    QCOMPARE(spy.size(), 2);
}

QTEST_GUILESS_MAIN(TranslationTest)
#include "tst_Translation.moc"
