// The onboarding's views in a window, on a Session signed in against the stand-in: the flow's
// steps and progress bar, saving the first name, following a Spotify run with the web sign-in
// faked, runs that outlive their step, the vinyl choice and the ready step's ending.
#include "common/AccountFixture.h"
#include "common/Screenshots.h"
#include "common/ViewWindow.h"

#include "account/ServicesRun.h"
#include "account/Session.h"
#include "core/Defaults.h"
#include "design/Theme.h"

#include <QDir>
#include <QFont>
#include <QJsonArray>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <qcoro/qcorotask.h>

// Drives the onboarding's QML steps in a window and checks what they show, store and send. init()
// sets the preferences and opens a new window before each case; most cases then call signedIn(),
// which brings up the test server, a Session and a user, and hands the Session to QML as
// testSession, so it has to come before make() loads a snippet that names it. A case finds items
// by object name, acts on them with key and pointer events or by invoking their signals, and reads
// the result from item properties, the Session, Defaults or the recorded requests. cleanup() takes
// it all down, views first.
Q_IMPORT_QML_PLUGIN(OrbelPlugin)

class OnboardingViewsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls these three by name: initTestCase() once before the cases, init() and
    // cleanup() around each case and each data row.
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test runs each slot from here on as a case. A slot ending in _data is not a case: it
    // fills the rows for the slot of the same name, and its column names must match the QFETCH
    // names there.
    void flowMovesForwardOneStepAtATime();
    void nameStepSavesTheTrimmedName_data();
    void nameStepSavesTheTrimmedName();
    void nameStepDoubleReturnSavesOnce();
    void nameFieldCaretStandsBeforeThePlaceholder();
    void nameStepFailureKeepsTheText();
    void servicesStepFollowsARun_data();
    void servicesStepFollowsARun();
    void servicesStepShowsAFailedRun_data();
    void servicesStepShowsAFailedRun();
    void servicesRunOutlivesItsStep();
    void statusLineShowsItsTextWhole_data();
    void statusLineShowsItsTextWhole();
    void servicesStepLinkedServiceRow();
    void vinylStepStoresEachTap();
    void readyStepEndsTheOnboardingOnce();
    void screenshots_data();
    void screenshots();

private:
    // Must run before make() when the QML names testSession. `linked` lists services the user has
    // already linked, `name` the first name already in the profile.
    void signedIn(const QStringList &linked = {}, const QString &name = {});
    QQuickItem *make(const QByteArray &qml) { return m_views->make(qml, QSize(420, 530)); }
    // Gives null when no item has that name, which the cases use to check that something is gone.
    // `under` limits the search to one item's subtree, needed for names that repeat, such as the
    // badge inside a service row.
    QQuickItem *find(const QString &name, QQuickItem *under = nullptr) const { return m_views->find(name, under); }
    // The saves that reached the server, whatever the views show: counting them tells one save
    // from two that ended in the same step.
    QList<RecordedRequest> profileUpdates() const
    {
        return m_world->requests(QStringLiteral("hosted"), "PATCH", "/rest/v1/profiles");
    }
    void typeName(const QString &text);

    // Declared in order of dependence, so that even without cleanup() the views would be destroyed
    // before the Session, and the Session before the server.
    std::unique_ptr<AccountFixture> m_world;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<ViewWindow> m_views;
    // Filled by signedIn(); its id picks this user's row out of the server's tables.
    StandinUser m_user;
};

void OnboardingViewsTest::initTestCase()
{
    // Once is enough for the whole run, and it comes before the first view: text measured with a
    // fallback font would have other widths, and some cases compare widths.
    Theme::registerFonts();
}

void OnboardingViewsTest::init()
{
    // The expected texts are written in French, such as "Étape 1 sur 4", so the language cannot be
    // left to the machine's own setting.
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("fr"));
    // Most cases look at what the steps do, not at their motion.
    Defaults::standard().setValue(QStringLiteral("reduceMotion"), true);
    // Both keys are written by cases further down. Left in place, they would make the ready step
    // look finished before Return is pressed and the vinyl step open on a tile other than the
    // default.
    Defaults::standard().remove(QStringLiteral("onboardingFinished"));
    Defaults::standard().remove(QStringLiteral("vinyl"));
    m_views = std::make_unique<ViewWindow>();
    QVERIFY(m_views->isExposed());
}

void OnboardingViewsTest::cleanup()
{
    // The order matters: the QML holds a plain pointer to the Session, and the Session talks to
    // the server in m_world, so each goes before what it uses.
    m_views.reset();
    m_session.reset();
    m_world.reset();
}

void OnboardingViewsTest::signedIn(const QStringList &linked, const QString &name)
{
    // The server has to be up before the Session starts, since the Session is the server's client.
    m_world = std::make_unique<AccountFixture>();
    QVERIFY(m_world->standin.isRunning());
    m_session = std::make_unique<Session>();
    m_session->start();
    m_user = m_world->standin.createUser(linked, name);
    // signIn() is not given the Session, which has to notice the new account by itself; hence the
    // retrying checks after it.
    QVERIFY(m_world->signIn(m_user));
    QTRY_COMPARE(m_session->state(), Session::State::signedIn);
    // Being signed in is not enough: the library arrives separately, and it holds the linked
    // services that decide how the service rows start out.
    QTRY_VERIFY(m_session->libraryLoaded());
    m_views->setContextProperty(QStringLiteral("testSession"), m_session.get());
}

// Needs the name step on screen, since it looks for its field. The characters are added to what
// the field holds; nothing is cleared first.
void OnboardingViewsTest::typeName(const QString &text)
{
    // Key events go to the item with active focus, and an item has that only in an active window.
    m_views->window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_views->window(), 20000));
    QPointer<QQuickItem> field = find(QStringLiteral("nameField"));
    QVERIFY(field);
    field->forceActiveFocus();
    // The text travels in the event itself, with no key code, so letters such as "é" do not depend
    // on the keyboard layout.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, m_views->window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void OnboardingViewsTest::flowMovesForwardOneStepAtATime()
{
    signedIn();
    QQuickItem *flow = make("SetupFlow { session: testSession }");
    QVERIFY(flow);
    QQuickItem *bar = find(QStringLiteral("progressBar"));
    QQuickItem *fill = find(QStringLiteral("progressFill"));
    QVERIFY(bar && fill);
    // Read anew at each call, so the same lambda follows the bar through the steps and the change
    // of language.
    const auto label = [&] { return bar->property("label").toString(); };
    QCOMPARE(label(), QStringLiteral("Étape 1 sur 4"));
    // The fill is the step over four: a quarter of the bar here, then a half, three quarters and
    // the full width. It is compared without waiting, because with reduced motion the new width
    // has to be there at once.
    QCOMPARE(fill->width(), bar->width() / 4);
    QVERIFY(find(QStringLiteral("wispling")));

    // The name step's completion, twice in a row, moves one step only.
    QQuickItem *name = find(QStringLiteral("step1"));
    QVERIFY(name);
    // The signal is invoked directly, so no name is saved: this case looks at how the flow answers
    // its steps, not at the steps themselves. No events are processed between the two calls, the
    // tightest repeat there can be.
    QMetaObject::invokeMethod(name, "saved");
    QMetaObject::invokeMethod(name, "saved");
    QCOMPARE(flow->property("step").toInt(), 2);
    QCOMPARE(label(), QStringLiteral("Étape 2 sur 4"));
    QCOMPARE(fill->width(), bar->width() / 2);
    // The avatar fades out whatever the motion settings say, then goes.
    QTRY_VERIFY_WITH_TIMEOUT(!find(QStringLiteral("wispling")), 3000);

    QQuickItem *services = find(QStringLiteral("step2"));
    QVERIFY(services);
    QMetaObject::invokeMethod(services, "proceed");
    QCOMPARE(flow->property("step").toInt(), 3);
    QCOMPARE(fill->width(), bar->width() * 3 / 4);
    QMetaObject::invokeMethod(find(QStringLiteral("step3")), "proceed");
    QCOMPARE(flow->property("step").toInt(), 4);
    QCOMPARE(fill->width(), bar->width());

    // In English the label comes from the translation table.
    Defaults::standard().setValue(QStringLiteral("language"), QStringLiteral("en"));
    QTRY_COMPARE(label(), QStringLiteral("Step 4 of 4"));
}

void OnboardingViewsTest::nameStepSavesTheTrimmedName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");   // empty: nothing can be saved
    QTest::newRow("spaces around") << QStringLiteral("  Léa ") << QStringLiteral("Léa");
    QTest::newRow("two words") << QStringLiteral("Jean Paul") << QStringLiteral("Jean Paul");
    // Trimmed, this leaves nothing, so the case expects a disabled button, no request and no step
    // forward.
    QTest::newRow("spaces only") << QStringLiteral("   ") << QString();
}

void OnboardingViewsTest::nameStepSavesTheTrimmedName()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    signedIn();
    QQuickItem *flow = make("SetupFlow { session: testSession }");
    QVERIFY(flow);
    typeName(typed);
    // The flow keeps the text exactly as typed, outer spaces included; trimming happens on the way
    // to the profile.
    QCOMPARE(flow->property("typed").toString(), typed);
    QQuickItem *button = find(QStringLiteral("saveName"));
    QVERIFY(button);
    // A field holding only spaces shows no placeholder.
    QVERIFY(!find(QStringLiteral("namePlaceholder"))->isVisible());
    // For "  Léa " the trimmed name is "Léa" and the button works; for three spaces it is empty
    // and the button is off.
    QCOMPARE(button->isEnabled(), !saved.isEmpty());

    // Return takes another path than the button, so it needs its own check that an unusable name
    // goes nowhere.
    QTest::keyClick(m_views->window(), Qt::Key_Return);
    if (saved.isEmpty()) {
        // Nothing signals that a save did not happen, so a wrongly started one gets 300 ms to show
        // itself.
        QTest::qWait(300);
        QCOMPARE(flow->property("step").toInt(), 1);
        QVERIFY(profileUpdates().isEmpty());
        return;
    }
    QTRY_COMPARE(flow->property("step").toInt(), 2);
    // The name must be the trimmed one in both places: in the Session, which the other views read,
    // and in the row stored on the server.
    QCOMPARE(m_session->displayName().value_or(QString()), saved);
    const QJsonArray rows = m_world->standin.rows(QStringLiteral("profiles"), m_user.id);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first()[QStringLiteral("display_name")].toString(), saved);
}

// The empty field's caret stands just before the placeholder, not through it; typed, the name is
// centred.
void OnboardingViewsTest::nameFieldCaretStandsBeforeThePlaceholder()
{
    signedIn();
    QVERIFY(make("SetupFlow { session: testSession }"));
    m_views->window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_views->window(), 20000));
    QQuickItem *field = find(QStringLiteral("nameField"));
    QQuickItem *placeholder = find(QStringLiteral("namePlaceholder"));
    QVERIFY(field && placeholder);
    field->forceActiveFocus();
    QTRY_VERIFY(field->hasActiveFocus());
    QVERIFY(placeholder->isVisible());
    // The caret's rectangle is in the field's own coordinates, while placeholder->x() is in its
    // parent's. Both edges are brought into the parent's before they are compared.
    const QRectF caret = field->property("cursorRectangle").toRectF();
    const qreal caretRight = field->mapToItem(placeholder->parentItem(), caret.topRight()).x();
    const qreal placeholderLeft = placeholder->x();
    // Half a pixel of overlap is allowed for rounding, and the gap must stay under 4. With the
    // placeholder at 150, the caret's right edge may lie above 146 and up to 150.5.
    QVERIFY2(caretRight <= placeholderLeft + 0.5 && placeholderLeft - caretRight < 4,
             qPrintable(QStringLiteral("caret ends at %1, placeholder starts at %2").arg(caretRight).arg(placeholderLeft)));

    typeName(QStringLiteral("Léa"));
    QVERIFY(!placeholder->isVisible());
    // The caret now stands after the last letter. In centred text that is right of the field's
    // middle; in text aligned to the left, three letters would leave it well short of it.
    const QRectF typed = field->property("cursorRectangle").toRectF();
    const qreal middle = field->mapToItem(placeholder->parentItem(), QPointF(field->width() / 2, 0)).x();
    const qreal caretAt = field->mapToItem(placeholder->parentItem(), typed.topLeft()).x();
    QVERIFY2(caretAt > middle, qPrintable(QStringLiteral("caret at %1, middle at %2").arg(caretAt).arg(middle)));
}

void OnboardingViewsTest::nameStepDoubleReturnSavesOnce()
{
    signedIn();
    QQuickItem *flow = make("SetupFlow { session: testSession }");
    QVERIFY(flow);
    // The save takes a while, so the second Return comes while it runs.
    m_world->standin.delay(QStringLiteral("hosted"), "PATCH", "/rest/v1/profiles*", 400);
    // The string form of the signal is needed because stepChanged belongs to a QML type, with no
    // C++ member to point to.
    QSignalSpy steps(flow, SIGNAL(stepChanged()));
    typeName(QStringLiteral("Léa"));
    QTest::keyClick(m_views->window(), Qt::Key_Return);
    QTest::keyClick(m_views->window(), Qt::Key_Return);
    QTRY_COMPARE(flow->property("step").toInt(), 2);
    // Time for a second save, had it been queued behind the first, to arrive before the counts are
    // read.
    QTest::qWait(200);
    // Both counts are needed: a flow that ignores a repeated completion would still move one step
    // if two requests had been sent.
    QCOMPARE(steps.count(), 1);
    QCOMPARE(profileUpdates().size(), 1);
}

void OnboardingViewsTest::nameStepFailureKeepsTheText()
{
    // An earlier name is on the profile, so a failed save can be seen to leave it alone. With no
    // name at all, "unchanged" would look the same as "erased".
    signedIn({}, QStringLiteral("Ancien Nom"));
    QQuickItem *flow = make("SetupFlow { session: testSession }");
    QVERIFY(flow);
    // Stays in force until clearFaults() below, so each try before that fails.
    m_world->standin.fault(QStringLiteral("hosted"), "PATCH", "/rest/v1/profiles*", 500);
    typeName(QStringLiteral(" Léa"));
    // The step's own focus on arrival has come and gone: what follows alone decides the focus.
    QObject *arrival = find(QStringLiteral("step1"))->findChild<QObject *>(QStringLiteral("focusTimer"));
    QVERIFY(arrival);
    QTRY_VERIFY_WITH_TIMEOUT(!arrival->property("running").toBool(), 5000);
    QQuickItem *problem = find(QStringLiteral("nameProblem"));
    QVERIFY(problem);
    // Taken while the line is still empty: it reserves its room from the start, so the message
    // does not push the layout around when it comes and goes.
    const qreal lineHeight = problem->height();
    // A pointer click rather than an invoked signal, because a click could take the focus from the
    // field, and that is checked below.
    QTest::mouseClick(m_views->window(), Qt::LeftButton, {},
                      find(QStringLiteral("saveName"))->mapToScene(QPointF(20, 20)).toPoint());
    QTRY_COMPARE(problem->property("text").toString(),
                 QStringLiteral("Ton prénom n'a pas été enregistré. Vérifie ta connexion, puis réessaie."));
    QCOMPARE(problem->opacity(), 1.0);
    QCOMPARE(flow->property("step").toInt(), 1);
    QCOMPARE(find(QStringLiteral("nameField"))->property("text").toString(), QStringLiteral(" Léa"));
    QCOMPARE(m_session->displayName().value_or(QString()), QStringLiteral("Ancien Nom"));
    // A step left busy after the failure would refuse the second try.
    QVERIFY(!find(QStringLiteral("step1"))->property("busy").toBool());

    // The field kept the keyboard through the click and the failure: one more letter typed
    // straight away reaches it, and hides the line, which keeps its height.
    QVERIFY(find(QStringLiteral("nameField"))->hasActiveFocus());
    QTest::sendKeyEvent(QTest::Click, m_views->window(), Qt::Key_A, QStringLiteral("a"), Qt::NoModifier);
    QCOMPARE(find(QStringLiteral("nameField"))->property("text").toString(), QStringLiteral(" Léaa"));
    problem = find(QStringLiteral("nameProblem"));
    // Hidden through its opacity, not removed, which is what lets the height stay the same.
    QCOMPARE(problem->opacity(), 0.0);
    QCOMPARE(problem->height(), lineHeight);

    // Once the service answers again, the same step saves.
    m_world->standin.clearFaults();
    QTest::keyClick(m_views->window(), Qt::Key_Return);
    QTRY_COMPARE(flow->property("step").toInt(), 2);
    // The field held " Léaa", so this also shows the retry trimming the text as it stands now, not
    // the text of the failed try.
    QCOMPARE(m_session->displayName().value_or(QString()), QStringLiteral("Léaa"));
}

void OnboardingViewsTest::servicesStepFollowsARun_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("announced");   // whether the service tells its totals first
    QTest::newRow("Spotify") << "spotify" << "Spotify" << true;
    QTest::newRow("Apple Music") << "apple_music" << "Apple Music" << true;
    // The same run without totals: the counter then has to cope with an unknown end and still
    // settle on the right number.
    QTest::newRow("Spotify, no total announced") << "spotify" << "Spotify" << false;
}

void OnboardingViewsTest::servicesStepFollowsARun()
{
    QFETCH(QString, provider);
    QFETCH(QString, name);
    QFETCH(bool, announced);
    // init() turns motion off, but the rolling of the counter is part of what this case checks.
    Defaults::standard().setValue(QStringLiteral("reduceMotion"), false);
    signedIn();
    m_session->setAppleMusicAccess(std::make_shared<FakeAppleMusic>());
    if (announced) {
        m_world->standin.setSettings(QJsonObject{{"syncDurationMs", 2500}});
    } else {
        // Without totals the counter shows what the polls find: a sync long enough for a few.
        m_world->standin.setSettings(QJsonObject{{"syncDurationMs", 6000}, {"libraryTracks", 400}});
        // The totals request fails while the sync itself goes on, so a missing total must not end
        // the run.
        m_world->standin.fault(QStringLiteral("backend"), "GET", "/api/mobile/stats", 500);
    }
    // The note is due after 600 ms, well inside the shortest sync here of 2500 ms, so it has time
    // to come up before the run ends.
    QQuickItem *step = make("ServicesStep { session: testSession; hintDelay: 600 }");
    QVERIFY(step);
    auto *runs = qobject_cast<ServicesRun *>(step->property("model").value<QObject *>());
    QVERIFY(runs);
    // Has to be in place before the row is clicked, or the run would open the real web sign-in.
    // This one walks through the link page without a browser.
    runs->setAuthenticate(AccountFixture::followLinkPage);
    QCOMPARE(step->property("footer").toString(), QStringLiteral("later"));

    QStringList lines;
    QStringList counts;
    bool hintWhileSyncing = false;
    connect(runs, &ServicesRun::runsChanged, this, [&] {
        // Lets the QML catch up with the model before it is read. Another runsChanged may arrive
        // inside this call and record first; the outer call then reads the current text, and the
        // comparison with the last entry drops a repeat.
        QCoreApplication::processEvents();
        const QString text = step->property("line").toMap().value(QStringLiteral("text")).toString();
        if (lines.isEmpty() || lines.last() != text)
            lines.append(text);
        if (QQuickItem *counter = find(QStringLiteral("tracksCounter"))) {
            const QString shown = counter->property("text").toString();
            if (counts.isEmpty() || counts.last() != shown)
                counts.append(shown);
        }
        QQuickItem *hint = find(QStringLiteral("skipHint"));
        // Once true it stays true, since the note is gone again by the time the run ends and the
        // result is checked.
        hintWhileSyncing = hintWhileSyncing || (hint && hint->property("wanted").toBool());
    });

    // The titles counter as drawn, frame after frame: its number never goes back.
    QStringList drawn;
    QStringList backwards;
    double highest = -1;
    QTimer frames;
    connect(&frames, &QTimer::timeout, this, [&] {
        QQuickItem *counter = find(QStringLiteral("tracksCounter"));
        const QString shown = counter ? counter->property("text").toString() : QString();
        // Skips ticks with no counter on screen or a text without its " / ", and those where
        // nothing changed.
        if (!shown.contains(QStringLiteral(" / ")) || (!drawn.isEmpty() && drawn.last() == shown))
            return;
        drawn.append(shown);
        // Takes the part before the slash and strips what is not a digit, thousands separators
        // included: "1 234 / 5 000 titres" gives "1 234", then 1234.
        QString digits = shown.section(QStringLiteral(" / "), 0, 0);
        digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        const double number = digits.toDouble();
        // `highest` starts at -1, so a first reading of 0 does not count as a step back.
        if (number < highest)
            backwards.append(shown);
        highest = std::max(highest, number);
    });
    frames.start(10);

    QQuickItem *row = find(QStringLiteral("serviceRow-") + provider);
    QVERIFY(row && row->isEnabled());
    // A click of the pointer on the row, once it has glided into place: the row takes the focus
    // and then disables itself.
    m_views->window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_views->window(), 20000));
    // The row's parent fades in as it glides. Clicked earlier, the pointer could land where the
    // row no longer is.
    QTRY_COMPARE(row->parentItem()->opacity(), 1.0);
    m_views->click(row);
    QTRY_VERIFY(!row->isEnabled());
    QCOMPARE(row->opacity(), 0.45);
    // The footer follows the run: "later" before one, "background" while it goes on, "continue"
    // once a service is connected.
    QCOMPARE(step->property("footer").toString(), QStringLiteral("background"));
    QTRY_COMPARE_WITH_TIMEOUT(step->property("footer").toString(), QStringLiteral("continue"), 30000);

    // The first and last lines are fixed; those between need only have been seen, whatever else
    // was shown around them.
    QCOMPARE(lines.first(), QStringLiteral("Connexion à %1…").arg(name));
    QVERIFY2(lines.contains(QStringLiteral("%1 : lecture des statistiques…").arg(name)), qPrintable(lines.join(" | ")));
    QVERIFY2(lines.contains(QStringLiteral("%1 : synchronisation de ta bibliothèque…").arg(name)),
             qPrintable(lines.join(" | ")));
    QCOMPARE(lines.last(), QStringLiteral("%1 connecté").arg(name));
    // The counters rose while it synced and settle on the announced total.
    QVERIFY2(counts.size() >= 3, qPrintable(counts.join(" | ")));
    // Waits for the final form, with a real total before the unit, since `last` is read once and
    // cut up below.
    QTRY_VERIFY(find(QStringLiteral("tracksCounter"))->property("text").toString().endsWith(QStringLiteral(" titres")));
    const QString last = find(QStringLiteral("tracksCounter"))->property("text").toString();
    const QStringList parts = last.split(QStringLiteral(" / "));
    // The number may still be rolling when the total is there. With "128 / 400 titres", the second
    // part loses the 7 characters of " titres" and gives "400", and the first part is read again
    // until it says the same.
    QTRY_COMPARE(find(QStringLiteral("tracksCounter"))->property("text").toString().split(QStringLiteral(" / ")).first(),
                 parts.value(1).chopped(QStringLiteral(" titres").size()));
    // Stopped only after the number has settled, so the last stretch of the roll is covered by the
    // check too.
    frames.stop();
    QVERIFY2(backwards.isEmpty(), qPrintable(QStringLiteral("went back at %1 of %2")
                                                 .arg(backwards.join(QStringLiteral(", ")), drawn.join(QStringLiteral(" | ")))));
    if (!announced)
        QVERIFY2(drawn.first().endsWith(QStringLiteral("/ … titres")), qPrintable(drawn.join(QStringLiteral(" | "))));
    QVERIFY2(hintWhileSyncing, "the note did not come up during a long sync");
    // Done: the note has gone, the row keeps its badge and stays dimmed; the other row still
    // takes taps.
    QTRY_VERIFY(!find(QStringLiteral("skipHint"))->property("wanted").toBool());
    QVERIFY(find(QStringLiteral("rowBadge"), row)->isVisible());
    QCOMPARE(row->opacity(), 0.45);
    const QString other = provider == QLatin1String("spotify") ? QStringLiteral("apple_music") : QStringLiteral("spotify");
    QVERIFY(find(QStringLiteral("serviceRow-") + other)->isEnabled());

    // Return presses "Continuer", although the focus went with the row.
    QSignalSpy proceed(step, SIGNAL(proceed()));
    QTest::keyClick(m_views->window(), Qt::Key_Return);
    QCOMPARE(proceed.count(), 1);
}

void OnboardingViewsTest::servicesStepShowsAFailedRun_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("linked");   // the link itself went through
    QTest::newRow("Spotify refused on its page") << "spotify" << "refused" << "Liaison avec Spotify annulée." << false;
    QTest::newRow("Spotify sign-in window closed")
        << "spotify" << "cancelled" << "Liaison avec Spotify annulée." << false;
    // The one row where the link succeeds: the sync alone runs out of time, so the service counts
    // as linked although the line shows an error.
    QTest::newRow("Spotify sync never ends")
        << "spotify" << "slow" << "La synchronisation de Spotify prend trop de temps, réessaie plus tard." << true;
    QTest::newRow("Apple Music permission refused")
        << "apple_music" << "refused" << "Liaison avec Apple Music annulée." << false;
}

// A failed run shows its message in red, loses its counters and leaves the footer at "Plus tard";
// its row takes a new tap, which starts the service again, unless the service was linked.
void OnboardingViewsTest::servicesStepShowsAFailedRun()
{
    QFETCH(QString, provider);
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(bool, linked);
    signedIn();
    auto appleMusic = std::make_shared<FakeAppleMusic>();
    // A refusal is set up on both sides, in the Apple Music permission here and in the link page's
    // status below, so one word serves either provider.
    if (how == QLatin1String("refused"))
        appleMusic->authorization = AppleMusicAccess::Authorization::denied;
    m_session->setAppleMusicAccess(appleMusic);
    m_world->standin.setSettings(QJsonObject{
        {"syncDurationMs", how == QLatin1String("slow") ? 600000 : 1000},
        {"linkStatus", how == QLatin1String("refused") ? "denied" : "confirm"},
    });
    QQuickItem *step = make("ServicesStep { session: testSession }");
    QVERIFY(step);
    auto *runs = qobject_cast<ServicesRun *>(step->property("model").value<QObject *>());
    QVERIFY(runs);
    runs->setWaitLimitForTesting(std::chrono::milliseconds(1500));
    if (how == QLatin1String("cancelled"))
        runs->setAuthenticate([](QUrl) -> QCoro::Task<QUrl> { throw std::runtime_error("the user closed the window"); });
    else
        runs->setAuthenticate(AccountFixture::followLinkPage);

    QQuickItem *row = find(QStringLiteral("serviceRow-") + provider);
    QMetaObject::invokeMethod(row, "clicked");
    if (how == QLatin1String("slow"))
        QTRY_VERIFY(find(QStringLiteral("tracksCounter")));
    QTRY_COMPARE_WITH_TIMEOUT(step->property("line").toMap().value(QStringLiteral("kind")).toString(),
                              QStringLiteral("error"), 20000);
    QCOMPARE(step->property("line").toMap().value(QStringLiteral("text")).toString(), text);
    // The model's line changes first and the item that draws it comes after, hence the wait.
    QTRY_VERIFY(find(QStringLiteral("statusLine-error")));
    QCOMPARE(find(QStringLiteral("statusLine-error"))->property("text").toString(), text);
    QTRY_VERIFY(!find(QStringLiteral("tracksCounter")));
    QCOMPARE(step->property("footer").toString(), QStringLiteral("later"));
    QVERIFY(!find(QStringLiteral("rowBadge"), row)->isVisible());
    // A linked service cannot be started again from here, so its row ends dimmed and disabled, and
    // the second tap below does not apply.
    if (linked) {
        QTRY_VERIFY(!row->isEnabled());
        QCOMPARE(row->opacity(), 0.45);
        return;
    }
    QVERIFY(row->isEnabled());
    QCOMPARE(row->opacity(), 1.0);
    // Created after the failure, so what it counts comes from the new tap and not from the first
    // run.
    QSignalSpy restarted(runs, &ServicesRun::runsChanged);
    QMetaObject::invokeMethod(row, "clicked");
    QTRY_VERIFY(restarted.count() > 0);
}

void OnboardingViewsTest::statusLineShowsItsTextWhole_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("syncing, French") << "working" << "Apple Music : synchronisation de ta bibliothèque…";
    QTest::newRow("reading the stats, French") << "working" << "Apple Music : lecture des statistiques…";
    QTest::newRow("connected, French") << "done" << "Apple Music connecté";
    // The text is set on the line as it is, so the English rows need no change of language.
    QTest::newRow("syncing, English") << "working" << "Apple Music: syncing your library…";
    QTest::newRow("connected, English") << "done" << "Apple Music connected";
}

// The run's line at the width the services step gives it: the longest texts show whole, not cut
// with an ellipsis.
void OnboardingViewsTest::statusLineShowsItsTextWhole()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    // 40 on the left and 340 for the line leave 40 on the right of the 420 wide view. The alias
    // gives C++ access to the line, whose kind and text are set afterwards.
    QQuickItem *root = make("Item { property alias line: line; "
                            "StatusLine { id: line; x: 40; width: 340; provider: \"apple_music\" } }");
    QVERIFY(root);
    QObject *line = root->property("line").value<QObject *>();
    line->setProperty("kind", kind);
    line->setProperty("text", text);
    QTRY_VERIFY(find(QStringLiteral("statusLine-") + kind));
    // The finished line draws its text in another item than the working one, so the name to look
    // for depends on the kind.
    QQuickItem *shown = find(kind == QLatin1String("done") ? QStringLiteral("statusDoneText") : QStringLiteral("statusWorkingText"),
                             find(QStringLiteral("statusLine-") + kind));
    QVERIFY(shown && shown->isVisible());
    QCOMPARE(shown->property("text").toString(), text);
    // implicitWidth is what the text would take uncut; once it exceeds the item's width, the text
    // is elided. Half a pixel is left for rounding.
    QVERIFY2(shown->implicitWidth() <= shown->width() + 0.5,
             qPrintable(QStringLiteral("%1 wide in %2").arg(shown->implicitWidth()).arg(shown->width())));
    // Keeps the text from passing the width check by shrinking until it is too small to read.
    QVERIFY(shown->property("font").value<QFont>().pixelSize() >= 11);
}

void OnboardingViewsTest::servicesRunOutlivesItsStep()
{
    signedIn();
    m_world->standin.setSettings(QJsonObject{{"syncDurationMs", 1500}});
    QQuickItem *flow = make("SetupFlow { session: testSession }");
    QVERIFY(flow);
    flow->setProperty("step", 2);
    // QPointers turn null when their object is destroyed, which is how this case tells the step's
    // end from the run's.
    QPointer<QQuickItem> step = find(QStringLiteral("step2"));
    QVERIFY(step);
    QPointer<ServicesRun> runs = qobject_cast<ServicesRun *>(step->property("model").value<QObject *>());
    QVERIFY(runs);
    runs->setAuthenticate(AccountFixture::followLinkPage);
    QMetaObject::invokeMethod(find(QStringLiteral("serviceRow-spotify")), "clicked");

    // "Synchroniser en arrière-plan" leaves: the step goes, the run goes on to its end.
    m_views->click(find(QStringLiteral("servicesBackground")));
    QCOMPARE(flow->property("step").toInt(), 3);
    QTRY_VERIFY(!step);
    QVERIFY(runs);
    // The step is already gone and the run still at work. The 1500 ms sync has to last longer than
    // the step takes to leave, or there would be nothing left to observe.
    QVERIFY(runs->busyWith().contains(MusicProvider::spotify));
    // The run object goes away by itself once its work is over; nothing here deletes it.
    QTRY_VERIFY_WITH_TIMEOUT(!runs, 30000);
    // Its disappearance alone could also mean it was dropped half way. Spotify in the Session's
    // library shows that it reached its end.
    QVERIFY(std::any_of(m_session->library().services.cbegin(), m_session->library().services.cend(),
                        [](const LinkedService &service) { return service.provider == MusicProvider::spotify; }));
}

void OnboardingViewsTest::servicesStepLinkedServiceRow()
{
    signedIn({QStringLiteral("spotify")});
    QQuickItem *step = make("ServicesStep { session: testSession }");
    QVERIFY(step);
    QQuickItem *spotify = find(QStringLiteral("serviceRow-spotify"));
    QQuickItem *apple = find(QStringLiteral("serviceRow-apple_music"));
    QVERIFY(spotify && apple);
    QVERIFY(!spotify->isEnabled());
    QCOMPARE(spotify->opacity(), 0.45);
    // Linked before the step opened: dimmed and disabled like a row that has just finished, but
    // not marked as done.
    QVERIFY(!spotify->property("done").toBool());
    QVERIFY(apple->isEnabled());
    QCOMPARE(apple->opacity(), 1.0);
    QVERIFY(!find(QStringLiteral("serviceRow-deezer")));
    // Nothing was started: the footer is "Plus tard", and Return does not leave.
    QCOMPARE(step->property("footer").toString(), QStringLiteral("later"));
    QSignalSpy proceed(step, SIGNAL(proceed()));
    step->forceActiveFocus();
    QTest::keyClick(m_views->window(), Qt::Key_Return);
    QCOMPARE(proceed.count(), 0);
    // The button leaves where Return did not, so the count goes from 0 to 1 here.
    m_views->click(find(QStringLiteral("servicesLater")));
    QCOMPARE(proceed.count(), 1);
}

void OnboardingViewsTest::vinylStepStoresEachTap()
{
    // No signedIn() here: the step takes no session and keeps the choice in Defaults alone.
    QQuickItem *step = make("VinylStep {}");
    QVERIFY(step);
    QVERIFY(find(QStringLiteral("vinylTile-classic")));
    // init() removed the stored choice, so this is the tile used when nothing is set.
    QTRY_VERIFY(find(QStringLiteral("vinylTile-classic"))->property("selected").toBool());
    QQuickItem *zebra = find(QStringLiteral("vinylTile-zebra"));
    QVERIFY(zebra);
    QMetaObject::invokeMethod(zebra, "clicked");
    // Stored by the tap itself, with no waiting and no confirmation: leaving the step by another
    // way would not lose the choice.
    QCOMPARE(Defaults::standard().value(QStringLiteral("vinyl")).toString(), QStringLiteral("zebra"));
    QVERIFY(zebra->property("selected").toBool());
    QVERIFY(!find(QStringLiteral("vinylTile-classic"))->property("selected").toBool());
    // Return moves on whichever tile is chosen, and stores nothing more.
    QSignalSpy proceed(step, SIGNAL(proceed()));
    step->forceActiveFocus();
    QTest::keyClick(m_views->window(), Qt::Key_Return);
    QCOMPARE(proceed.count(), 1);
    QCOMPARE(Defaults::standard().value(QStringLiteral("vinyl")).toString(), QStringLiteral("zebra"));
}

void OnboardingViewsTest::readyStepEndsTheOnboardingOnce()
{
    signedIn({}, QStringLiteral("Léa Martin"));
    QQuickItem *step = make("ReadyStep { session: testSession }");
    QVERIFY(step);
    // The title takes the first word of the name, "Léa" from "Léa Martin", while the avatar is
    // given the whole of it.
    QCOMPARE(find(QStringLiteral("readyTitle"))->property("text").toString(), QStringLiteral("Tout est prêt, Léa !"));
    QCOMPARE(find(QStringLiteral("readyAvatar"))->property("name").toString(), QStringLiteral("Léa Martin"));
    // With reduce motion there is no confetti.
    QVERIFY(!find(QStringLiteral("confetti"))->property("active").toBool());

    QSignalSpy opacity(m_views->window(), &QWindow::opacityChanged);
    step->forceActiveFocus();
    QTest::keyClick(m_views->window(), Qt::Key_Return);
    // The second Return comes while the step is leaving, and must not disturb the ending already
    // under way.
    QTest::keyClick(m_views->window(), Qt::Key_Return);
    QVERIFY(step->property("leaving").toBool());
    QVERIFY(!find(QStringLiteral("listen"))->isEnabled());
    // The value is an optional, so a key that was not written differs from one set to false. The
    // flag has to come after the fade: once it is seen, the opacity is compared without waiting.
    QTRY_COMPARE(Defaults::standard().boolean(QStringLiteral("onboardingFinished")), std::optional(true));
    // One fade of the window down to transparent, and it stays so for the root view to bring back.
    QCOMPARE(m_views->window()->opacity(), 0.0);
    QTest::qWait(300);
    QCOMPARE(m_views->window()->opacity(), 0.0);
    // Shows that the window's opacity really moved, so the zeros above come from this ending.
    QVERIFY(opacity.count() > 0);
}

void OnboardingViewsTest::screenshots_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("name");   // step 1: what the field holds
    // Four steps, two schemes and two languages make 16 rows; the empty name field adds 4 for step
    // 1, 20 in all.
    for (int step = 1; step <= 4; ++step) {
        for (const char *scheme : {"light", "dark"}) {
            for (const char *language : {"fr", "en"}) {
                QTest::addRow("step %d, %s, %s", step, scheme, language) << step << scheme << language << "Léa";
                if (step == 1)
                    QTest::addRow("step 1 empty, %s, %s", scheme, language) << step << scheme << language << "";
            }
        }
    }
}

// PNGs for people to look at (build/artifacts/screenshots/), made when ORBEL_SCREENSHOTS=1.
void OnboardingViewsTest::screenshots()
{
    if (qEnvironmentVariableIntValue("ORBEL_SCREENSHOTS") != 1)
        QSKIP("screenshots are made with ORBEL_SCREENSHOTS=1 (tools/screenshots.sh)");
    QFETCH(int, step);
    QFETCH(QString, scheme);
    QFETCH(QString, language);
    QFETCH(QString, name);
    // Both are set before the view is made, so it is built with the right colours and texts from
    // the start.
    Defaults::standard().setValue(QStringLiteral("theme"), scheme);
    Defaults::standard().setValue(QStringLiteral("language"), language);
    signedIn({}, QStringLiteral("Léa Martin"));
    // A minute of sync keeps step 2 in the middle of its run when the picture is taken.
    m_world->standin.setSettings(QJsonObject{{"syncDurationMs", 60000}});
    QQuickItem *flow = make("Rectangle { color: Theme.canvas; property alias flow: setup; "
                            "SetupFlow { id: setup; anchors.fill: parent; session: testSession } }");
    QVERIFY(flow);
    QObject *setup = flow->property("flow").value<QObject *>();
    if (step == 1) {
        // Also called with an empty name: it types nothing then, but still activates the window
        // and focuses the field.
        typeName(name);
    } else {
        setup->setProperty("step", step);
    }
    if (step == 2) {
        // Apple Music: the longest of the run's lines.
        m_session->setAppleMusicAccess(std::make_shared<FakeAppleMusic>());
        auto *runs = qobject_cast<ServicesRun *>(find(QStringLiteral("step2"))->property("model").value<QObject *>());
        runs->setAuthenticate(AccountFixture::followLinkPage);
        QMetaObject::invokeMethod(find(QStringLiteral("serviceRow-apple_music")), "clicked");
        // The run has to have reached its sync, or the picture would show the connecting line and
        // no counters.
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("tracksCounter")), 20000);
    }
    if (step == 4) {
        // The confetti falling, the title written.
        Defaults::standard().setValue(QStringLiteral("reduceMotion"), false);
        // The flow is already on step 4, entered with motion off. Going back one and forward again
        // enters the step anew with motion on, so its animations play.
        setup->setProperty("step", 3);
        setup->setProperty("step", 4);
    }
    // Long enough for the entrances to finish, while on step 4 the confetti is still in the air.
    QTest::qWait(step == 4 ? 2100 : 2200);

    const QString dir = screenshotFolder();
    const QString shot = step == 1 && name.isEmpty() ? QStringLiteral("1-empty") : QString::number(step);
    // For example onboarding-1-empty-dark-fr.png for the empty field, and
    // onboarding-3-light-en.png for a step with one picture per scheme and language.
    const QString file = dir + QStringLiteral("/onboarding-%1-%2-%3.png").arg(shot, scheme, language);
    QVERIFY(m_views->window()->grabWindow().save(file));
    // init() sets the language and the motion again but not the theme, which would otherwise carry
    // over into the cases that follow.
    Defaults::standard().remove(QStringLiteral("theme"));
}

// Supplies main() with a GUI application. The class is declared in a .cpp, so the moc output has
// to be included after it.
QTEST_MAIN(OnboardingViewsTest)
#include "tst_OnboardingViews.moc"
