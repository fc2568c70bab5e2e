// The profile page's first name: what counts as blank, when the button may be used, and saves
// through the session against the stand-in's profile table.
#include "common/SignedIn.h"

#include "account/FirstNameEditor.h"

#include <QSignalSpy>
#include <QtTest>

#include <qcoro/qcorotask.h>

namespace {

// A session signed in as "Léa" and the first-name row's editor over it.
struct Editing
{
    Editing(const QString &displayName = QStringLiteral("Léa"))
        : signedIn({}, displayName)
    {
        editor.setSession(signedIn.session.get());
        editor.setSavedHold(50);
    }
    SignedIn signedIn;
    FirstNameEditor editor;
};

// Waits for the editor to show the saved tick. The tests hold it for a moment only, which a
// poll on a loaded machine can miss: this watches every change of state instead.
bool showsSaved(FirstNameEditor &editor)
{
    bool seen = editor.saved();
    const QMetaObject::Connection watch =
        QObject::connect(&editor, &FirstNameEditor::stateChanged, [&] { seen = seen || editor.saved(); });
    const bool shown = QTest::qWaitFor([&] { return seen; }, 20000);
    QObject::disconnect(watch);
    return shown;
}

} // namespace

class FirstNameEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void trimming_data();
    void trimming();
    void saveButton_data();
    void saveButton();
    void savedNameLosesItsSpacesAndShowsTheTick();
    void returnSavesAnUnchangedName();
    void failureKeepsTheTextForARetry();
    void oneSaveAtATime();
};

void FirstNameEditorTest::trimming_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("spaces") << "  Léa  " << "Léa";
    QTest::newRow("tabs") << "\tLéa\t" << "Léa";
    QTest::newRow("no-break space") << QStringLiteral("\u00A0Léa\u00A0") << "Léa";
    QTest::newRow("narrow no-break and ideographic spaces") << QStringLiteral("\u202FLéa\u3000") << "Léa";
    QTest::newRow("line breaks stay") << "\nLéa\n" << "\nLéa\n";
    QTest::newRow("inner spaces stay") << " Marie Lou " << "Marie Lou";
    QTest::newRow("only spaces") << QStringLiteral(" \u00A0\t ") << "";
}

void FirstNameEditorTest::trimming()
{
    QFETCH(QString, name);
    QFETCH(QString, trimmed);
    QCOMPARE(FirstNameEditor::trimmed(name), trimmed);
}

void FirstNameEditorTest::saveButton_data()
{
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("typed");   // "-": not edited
    QTest::addColumn<bool>("enabled");
    QTest::newRow("not edited") << "Léa" << "-" << false;
    QTest::newRow("only spaces") << "Léa" << "   " << false;
    QTest::newRow("same name once trimmed") << "Léa" << " Léa\t" << false;
    QTest::newRow("new name") << "Léa" << "Zoé" << true;
    QTest::newRow("first name ever") << "" << "Zoé" << true;
    QTest::newRow("cleared") << "Léa" << "" << false;
}

void FirstNameEditorTest::saveButton()
{
    QFETCH(QString, displayName);
    QFETCH(QString, typed);
    QFETCH(bool, enabled);
    Editing editing(displayName);
    QVERIFY(editing.signedIn.ready());
    FirstNameEditor &editor = editing.editor;
    if (typed != QLatin1String("-"))
        editor.edit(typed);
    QCOMPARE(editor.shownName(), typed == QLatin1String("-") ? displayName : typed);
    QCOMPARE(editor.canSave(), enabled);
}

void FirstNameEditorTest::savedNameLosesItsSpacesAndShowsTheTick()
{
    Editing editing;
    QVERIFY(editing.signedIn.ready());
    SignedIn &signedIn = editing.signedIn;
    FirstNameEditor &editor = editing.editor;
    editor.setSavedHold(1000);   // long enough to look at the tick on a loaded machine
    editor.edit(QStringLiteral("  Zoé "));
    editor.save();
    QVERIFY(editor.saving());
    QVERIFY(showsSaved(editor));
    QCOMPARE(editor.shownName(), QStringLiteral("Zoé"));
    QVERIFY(!editor.canSave());   // held while the tick shows
    // Typing during the tick is kept; the button waits for the tick to end.
    editor.edit(QStringLiteral("Zoé-Lou"));
    QVERIFY(!editor.canSave());
    QTRY_VERIFY(!editor.saved());
    QVERIFY(!editor.saving());
    QVERIFY(editor.canSave());
    const QJsonObject row = signedIn.world.standin.rows(QStringLiteral("profiles"), signedIn.user.id).first().toObject();
    QCOMPARE(row.value(QStringLiteral("display_name")).toString(), QStringLiteral("Zoé"));
}

void FirstNameEditorTest::returnSavesAnUnchangedName()
{
    Editing editing;
    QVERIFY(editing.signedIn.ready());
    SignedIn &signedIn = editing.signedIn;
    FirstNameEditor &editor = editing.editor;
    signedIn.world.standin.clearRequests();
    editor.save();
    QVERIFY(showsSaved(editor));
    QCOMPARE(signedIn.world.requests(QStringLiteral("hosted"), "PATCH", "/rest/v1/profiles").size(), 1);
    QTRY_VERIFY(!editor.saving());

    // A blank field saves nothing.
    editor.edit(QStringLiteral("  "));
    editor.save();
    QVERIFY(!editor.saving());
    QTest::qWait(100);
    QCOMPARE(signedIn.world.requests(QStringLiteral("hosted"), "PATCH", "/rest/v1/profiles").size(), 1);
}

void FirstNameEditorTest::failureKeepsTheTextForARetry()
{
    Editing editing;
    QVERIFY(editing.signedIn.ready());
    SignedIn &signedIn = editing.signedIn;
    FirstNameEditor &editor = editing.editor;
    signedIn.world.standin.fault(QStringLiteral("hosted"), "PATCH", "/rest/v1/profiles", 500, {}, 0, 1);
    editor.edit(QStringLiteral("Zoé"));
    QCoro::waitFor(editor.saveFirstName(editor.shownName()));
    QVERIFY(editor.failed());
    QVERIFY(!editor.saved());
    QCOMPARE(editor.shownName(), QStringLiteral("Zoé"));
    QCOMPARE(signedIn.session->displayName(), std::optional<QString>(QStringLiteral("Léa")));
    QVERIFY(editor.canSave());

    // The same text again, without an edit: it goes through and the failure line goes away.
    QVERIFY(QTest::qWaitFor([&] { return editor.canSave(); }));
    QCoro::waitFor(editor.saveFirstName(editor.shownName()));
    QVERIFY(editor.saved());
    QVERIFY(!editor.failed());
    QTRY_VERIFY(!editor.saving());

    // After another failure, the next edit clears the line at once.
    signedIn.world.standin.fault(QStringLiteral("hosted"), "PATCH", "/rest/v1/profiles", 500, {}, 0, 1);
    editor.edit(QStringLiteral("Ana"));
    QCoro::waitFor(editor.saveFirstName(editor.shownName()));
    QVERIFY(editor.failed());
    editor.edit(QStringLiteral("Anna"));
    QVERIFY(!editor.failed());
}

void FirstNameEditorTest::oneSaveAtATime()
{
    Editing editing;
    QVERIFY(editing.signedIn.ready());
    SignedIn &signedIn = editing.signedIn;
    FirstNameEditor &editor = editing.editor;
    signedIn.world.standin.delay(QStringLiteral("hosted"), "PATCH", "/rest/v1/profiles", 300, 1);
    signedIn.world.standin.clearRequests();
    editor.edit(QStringLiteral("Zoé"));
    editor.save();
    editor.save();
    QVERIFY(showsSaved(editor));
    QCOMPARE(signedIn.world.requests(QStringLiteral("hosted"), "PATCH", "/rest/v1/profiles").size(), 1);
}

QTEST_GUILESS_MAIN(FirstNameEditorTest)
#include "tst_FirstNameEditor.moc"
