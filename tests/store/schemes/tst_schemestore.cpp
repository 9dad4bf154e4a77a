// SPDX-FileCopyrightText: 2026 NxSerialFilter developers
// SPDX-License-Identifier: MIT
// The scheme store behind the default data service, on SQLite and on PostgreSQL. Run with
// --save-loop or --save-forever it is also the saving process of the reliability tests.

#include "schemes/schemetext.h"
#include "support/mmts.h"
#include "testsupport/storefixture.h"
#include <NxSerialFilter/failure.h>
#include <NxSerialFilter/recordset.h>
#include <NxSerialFilter/schemeservice.h>
#include <NxSerialFilter/schemestore.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUrlQuery>

#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace NxSerialFilter;
using namespace NxSerialFilter::Testing;

namespace {

QString doubled(QString text)
{
    return text.replace(u'\'', QStringLiteral("''"));
}

/// Saves as the toolbar does: FilterExists decides IsNew, then UpdateFilter.
void saveLikeTheDialog(const QString &screen, const QString &name, const QString &text,
                       qint32 currentId = 0)
{
    const QString props = MMTS::GetPropsString();
    bool isNew = false;
    if (currentId == 0) {
        auto reader = createComponent<SchemeReaderComponent>(ComponentId::schemeReader());
        isNew = !Values::toBool(reader->FilterExists(props, screen, name));
    }
    KeyedValuesPtr record = KeyedValues::create();
    record->set(QStringLiteral("FScreenID"), screen);
    record->set(QStringLiteral("FFilterName"), name);
    record->set(QStringLiteral("FFilter"), doubled(text));
    record->set(QStringLiteral("FSort"), QString());
    record->set(QStringLiteral("IsNew"), isNew);
    record->set(QStringLiteral("mFilterID"), currentId);
    createComponent<SchemeWriterComponent>(ComponentId::schemeWriter())
        ->UpdateFilter(props, record);
}

/// (FID, name) of the screen's schemes, read the way the list reads them.
QList<QPair<qint32, QString>> listed(const QString &screen)
{
    auto reader = createComponent<SchemeReaderComponent>(QStringLiteral("NxMSerial.readdata"));
    RecordSetPtr records = reader->GetFilters(MMTS::GetPropsString(), screen);
    RecordSetCloser closer(records);
    QList<QPair<qint32, QString>> found;
    for (; !records->Eof(); records->MoveNext()) {
        found.append({records->Fields(QStringLiteral("FID")).Value.toInt(),
                      records->Fields(QStringLiteral("ffiltername")).Value.toString()});
    }
    return found;
}

std::optional<QString> loaded(qint32 id)
{
    auto reader = createComponent<SchemeReaderComponent>(QStringLiteral("NxMserial.ReadData"));
    RecordSetPtr records = reader->GetFilterByID(MMTS::GetPropsString(), id);
    RecordSetCloser closer(records);
    if (records->Eof())
        return std::nullopt;
    return records->Fields(QStringLiteral("FFilter")).Value.toString();
}

qint32 idOf(const QString &screen, const QString &name)
{
    for (const auto &[id, listedName] : listed(screen)) {
        if (listedName == name)
            return id;
    }
    return 0;
}

void say(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

/// Helper process: count saves of one name, or with "rename" count schemes of their own
/// each renamed onto the name; each reported save is one line "done TEXT".
int saveLoop(const QStringList &args)
{
    const QString screen = args.value(1), name = args.value(2), tag = args.value(4);
    const int count = args.value(3).toInt();
    const bool renames = args.value(5) == QLatin1String("rename");
    useStore(args.value(0));
    try {
        for (int i = 0; i < count; ++i) {
            const QString text = tag + u'-' + QString::number(i);
            if (renames) {
                const qint32 own = SchemeStore(args.value(0)).save({0, screen, text, text, {}});
                saveLikeTheDialog(screen, name, text, own);
            } else {
                saveLikeTheDialog(screen, name, text);
            }
            say("done " + text.toUtf8());
        }
    } catch (...) {
        say("fail " + describeFailure(std::current_exception()).toUtf8());
        return 1;
    }
    return 0;
}

/// Helper process: saves new names until it is killed; "ready" once the store is open.
int saveForever(const QStringList &args)
{
    const QString screen = args.value(1), tag = args.value(2);
    useStore(args.value(0));
    try {
        SchemeStore store(args.value(0));
        say("ready");
        for (int i = 0;; ++i) {
            const QString name = tag + u'-' + QString::number(i);
            saveLikeTheDialog(screen, name, QStringLiteral("text'") + name);
            say("done " + name.toUtf8());
        }
    } catch (...) {
        say("fail " + describeFailure(std::current_exception()).toUtf8());
        return 1;
    }
}

/// Helper process: one save as the dialog makes it; "done", or "fail" and the description.
int saveOnce(const QStringList &args)
{
    useStore(args.value(0));
    try {
        saveLikeTheDialog(args.value(1), QStringLiteral("n"), QStringLiteral("t"));
        say("done");
    } catch (...) {
        say("fail " + describeFailure(std::current_exception()).toUtf8());
        return 1;
    }
    return 0;
}

/// A loopback port on which the kernel accepts connections that nobody reads or answers.
class SilentPort
{
public:
    SilentPort()
        : m_fd(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        auto *at = reinterpret_cast<sockaddr *>(&address);
        if (m_fd >= 0 && ::bind(m_fd, at, size) == 0 && ::listen(m_fd, 8) == 0 &&
            ::getsockname(m_fd, at, &size) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~SilentPort()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SilentPort(const SilentPort &) = delete;
    SilentPort &operator=(const SilentPort &) = delete;
    int port() const { return m_port; }

private:
    int m_fd;
    int m_port = 0;
};

/// A session of its own on the test server, as another user or an administrator has.
QSqlDatabase otherSession(const QString &server, const QString &name)
{
    const QUrl url(server);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(url.host());
    db.setPort(url.port(5432));
    db.setDatabaseName(url.path().mid(1));
    db.setUserName(url.userName());
    db.setPassword(url.password());
    return db;
}

/// The server address with one more address option.
QString withOption(const QString &server, const QString &key, const QString &value)
{
    QUrl url(server);
    QUrlQuery query(url);
    query.addQueryItem(key, QString::fromUtf8(QUrl::toPercentEncoding(value)));
    url.setQuery(query);
    return url.toString();
}

QStringList outputLines(QProcess &process)
{
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class tst_SchemeStore : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    /// One row per store, each in its own file.
    void addBackendRows(const QString &file)
    {
        QTest::addColumn<QString>("location");
        for (const Backend &b : backends(m_dir, file))
            QTest::newRow(b.name.constData()) << b.location;
    }

private Q_SLOTS:
    void cleanup() { SchemeStore::closeConnections(); }

    void roundTrip_data();
    void roundTrip();
    void saveKeepsOneSchemePerName_data();
    void saveKeepsOneSchemePerName();
    void deleteAndMissing_data();
    void deleteAndMissing();
    void recordSetRules();
    void unusableStore_data();
    void unusableStore();
    void oversizedTextRefused_data();
    void oversizedTextRefused();
    void sessionEndedByServer_data();
    void sessionEndedByServer();
    void concurrentSavesOfOneName_data();
    void concurrentSavesOfOneName();
    void killedWhileSaving_data();
    void killedWhileSaving();
};

void tst_SchemeStore::roundTrip_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    const struct
    {
        const char *row;
        QString name;
        QString text;
    } cases[] = {
        {"quotes", QStringLiteral("O'Brien's"), QStringLiteral("\t\t名称\t等于\tO'Brien''s\t\t")},
        {"sql words", QStringLiteral("a; DROP TABLE nxsf_schemes; --"),
         QStringLiteral("x\t(\t代码\t包含\t'; DELETE FROM nxsf_schemes; --\t\t)")},
        {"cjk", QStringLiteral("仓库方案"),
         QStringLiteral("\t\t仓库\t等于\t北京一号库\t\t\r\n并且\t\t名称\t为空\t\t\t")},
        {"empty text", QStringLiteral("empty"), QString()},
        {"ends in a line break", QStringLiteral("tail"), QStringLiteral("a\tb\r\n")},
        {"only quotes", QStringLiteral("'"), QStringLiteral("''''")},
        {"spaces kept", QStringLiteral(" padded "), QStringLiteral("  a \t b  ")},
        {"percent signs", QStringLiteral("%1 %2"), QStringLiteral("%1\t%L2\t?\t:a\t$1")},
    };
    for (const Backend &b : backends(m_dir, QStringLiteral("roundtrip"))) {
        for (const auto &c : cases)
            QTest::addRow("%s %s", b.name.constData(), c.row) << b.location << c.name << c.text;
    }
}

// The text comes back as the grid had it: the service gets doubled quotes and must undo them
// exactly once; names keep their quotes and spaces.
void tst_SchemeStore::roundTrip()
{
    QFETCH(QString, location);
    QFETCH(QString, name);
    QFETCH(QString, text);
    useStore(location);
    const QString screen = uniqueScreen();
    saveLikeTheDialog(screen, name, text);
    const auto schemes = listed(screen);
    QCOMPARE(schemes.size(), 1);
    QCOMPARE(schemes.first().second, name);
    QVERIFY(schemes.first().first > 0);
    const auto back = loaded(schemes.first().first);
    QVERIFY(back.has_value());
    QCOMPARE(*back, text);
    QCOMPARE(SchemeStore(location).fullSchemes(screen).value(0).FFilter, text);
}

void tst_SchemeStore::saveKeepsOneSchemePerName_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("expected"); // name=text pairs in list order, ";" between
    // Steps: "new:NAME=TEXT" (IsNew true regardless), "save:NAME=TEXT" (as the dialog),
    // "over:OLD>NAME=TEXT" (over the current scheme OLD by id), "drop:NAME", "all:NAME=TEXT"
    // (saved with every other scheme of an import).
    const struct
    {
        const char *row;
        const char *steps;
        const char *expected;
    } cases[] = {
        {"new name twice", "new:a=1;new:a=2", "a=2"},
        {"existing name replaced", "save:a=1;save:b=2;save:a=3", "a=3;b=2"},
        {"over the current scheme", "save:a=1;over:a>a=2", "a=2"},
        {"over a scheme deleted meanwhile", "save:a=1;drop:a;over:a>a=2", "a=2"},
        {"over with a name taken by another", "save:a=1;save:b=2;over:a>b=3", "b=3"},
        {"import replaces by name", "save:a=1;all:a=2;all:c=3", "a=2;c=3"},
    };
    for (const Backend &b : backends(m_dir, QStringLiteral("rules"))) {
        for (const auto &c : cases) {
            QTest::addRow("%s %s", b.name.constData(), c.row)
                << b.location << QString::fromUtf8(c.steps) << QString::fromUtf8(c.expected);
        }
    }
}

// However a save is asked for, the screen ends with exactly one scheme of the name, and a
// save over a scheme that is gone is not lost.
void tst_SchemeStore::saveKeepsOneSchemePerName()
{
    QFETCH(QString, location);
    QFETCH(QString, steps);
    QFETCH(QString, expected);
    useStore(location);
    const QString screen = uniqueScreen();
    QHash<QString, qint32> ids;
    for (const QString &step : steps.split(u';')) {
        const QString kind = step.section(u':', 0, 0);
        const QString rest = step.section(u':', 1);
        const QString name = rest.section(u'=', 0, 0).section(u'>', -1);
        const QString text = rest.section(u'=', 1);
        if (kind == QLatin1String("new")) {
            KeyedValuesPtr record = KeyedValues::create();
            record->set(QStringLiteral("FScreenID"), screen);
            record->set(QStringLiteral("FFilterName"), name);
            record->set(QStringLiteral("FFilter"), text);
            record->set(QStringLiteral("FSort"), QString());
            record->set(QStringLiteral("IsNew"), true);
            record->set(QStringLiteral("mFilterID"), 0);
            createComponent<SchemeWriterComponent>(ComponentId::schemeWriter())
                ->UpdateFilter(MMTS::GetPropsString(), record);
        } else if (kind == QLatin1String("save")) {
            saveLikeTheDialog(screen, name, text);
        } else if (kind == QLatin1String("over")) {
            saveLikeTheDialog(screen, name, text, ids.value(rest.section(u'>', 0, 0)));
        } else if (kind == QLatin1String("drop")) {
            QVERIFY(SchemeStore(location).remove(ids.value(name)));
        } else if (kind == QLatin1String("all")) {
            SchemeStore(location).saveAll(
                {{0, screen, QStringLiteral("x"), QStringLiteral("t"), {}},
                 {0, screen, name, text, {}}});
            SchemeStore(location).remove(idOf(screen, QStringLiteral("x")));
        }
        for (const auto &[id, listedName] : listed(screen))
            ids.insert(listedName, id);
    }
    QStringList got;
    for (const auto &[id, name] : listed(screen))
        got.append(name + u'=' + loaded(id).value_or(QStringLiteral("<missing>")));
    QCOMPARE(got.join(u';'), expected);
}

void tst_SchemeStore::deleteAndMissing_data()
{
    addBackendRows(QStringLiteral("delete"));
}

// Delete answers whether something went; a missing id is no scheme, not a failure; names
// are per screen.
void tst_SchemeStore::deleteAndMissing()
{
    QFETCH(QString, location);
    useStore(location);
    const QString screen = uniqueScreen(), other = uniqueScreen();
    saveLikeTheDialog(screen, QStringLiteral("x"), QStringLiteral("t"));
    const qint32 id = idOf(screen, QStringLiteral("x"));
    const QString props = MMTS::GetPropsString();
    auto reader = createComponent<SchemeReaderComponent>(ComponentId::schemeReader());
    QVERIFY(Values::toBool(reader->FilterExists(props, screen, QStringLiteral("x"))));
    QVERIFY(!Values::toBool(reader->FilterExists(props, other, QStringLiteral("x"))));
    QVERIFY(!Values::toBool(reader->FilterExists(props, screen, QStringLiteral("X"))));

    auto writer = createComponent<SchemeWriterComponent>(ComponentId::schemeWriter());
    QVERIFY(!Values::toBool(writer->DeleteFilter(props, id + 100000)));
    QVERIFY(Values::toBool(writer->DeleteFilter(props, id)));
    QVERIFY(!Values::toBool(writer->DeleteFilter(props, id)));
    QVERIFY(!loaded(id).has_value());
    QVERIFY(listed(screen).isEmpty());
}

// A caller that keeps reading after Close, or asks for a field that is not there, is told so
// instead of reading stale data.
void tst_SchemeStore::recordSetRules()
{
    RecordSet records({QStringLiteral("FID"), QStringLiteral("FFilterName")},
                      {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}});
    QCOMPARE(records.State(), int(RecordSet::StateOpen));
    QCOMPARE(records.Fields(QStringLiteral("ffiltername")).Value.toString(), QStringLiteral("a"));
    QVERIFY_THROWS_EXCEPTION(FilterError, records.Fields(QStringLiteral("FFilter")));
    records.MoveNext();
    records.MoveNext();
    QVERIFY(records.Eof());
    QVERIFY_THROWS_EXCEPTION(FilterError, records.Fields(QStringLiteral("FID")));
    QVERIFY_THROWS_EXCEPTION(FilterError, records.MoveNext());
    records.Close();
    QCOMPARE(records.State(), int(RecordSet::StateClosed));
    QVERIFY_THROWS_EXCEPTION(FilterError, records.Eof());
}

void tst_SchemeStore::unusableStore_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("withinMs"); // the save must have failed by then
    QTest::newRow("not a database") << QStringLiteral("junk") << 30000;
    QTest::newRow("folder is a file") << QStringLiteral("under-file") << 30000;
    QTest::newRow("read-only folder") << QStringLiteral("read-only") << 30000;
    QTest::newRow("server address without database") << QStringLiteral("bad-address") << 30000;
    QTest::newRow("server that does not answer") << QStringLiteral("no-server") << 30000;
    QTest::newRow("server that accepts and never answers") << QStringLiteral("silent") << 15000;
    QTest::newRow("silent server, own connect timeout") << QStringLiteral("silent:2") << 4000;
    QTest::newRow("table locked by another session") << QStringLiteral("locked") << 15000;
    QTest::newRow("locked table, own lock timeout") << QStringLiteral("locked:1000") << 4000;
}

// A store that cannot be opened or written fails within a few seconds with a description
// naming it, and changes nothing that was there.
void tst_SchemeStore::unusableStore()
{
    QFETCH(QString, kind);
    QFETCH(int, withinMs);
    QTemporaryDir dir;
    QString location;
    QByteArray before;
    std::optional<SilentPort> silent;
    const QString server = qEnvironmentVariable("NXSF_TEST_PG_URL");
    const QString option = kind.section(u':', 1);
    kind = kind.section(u':', 0, 0);
    const QString screen = uniqueScreen();
    if (kind == QLatin1String("junk")) {
        location = dir.filePath(QStringLiteral("junk.sqlite"));
        before = QByteArray("this is a text file, not a database\n").repeated(40);
        QFile file(location);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
    } else if (kind == QLatin1String("under-file")) {
        QFile file(dir.filePath(QStringLiteral("plain")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        location = dir.filePath(QStringLiteral("plain/schemes.sqlite"));
    } else if (kind == QLatin1String("read-only")) {
        if (geteuid() == 0)
            QSKIP("file permissions do not bind root");
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ro")));
        QFile::setPermissions(dir.filePath(QStringLiteral("ro")),
                              QFile::ReadOwner | QFile::ExeOwner);
        location = dir.filePath(QStringLiteral("ro/schemes.sqlite"));
    } else if (kind == QLatin1String("bad-address")) {
        location = QStringLiteral("postgresql://someone@localhost:5432");
    } else if (kind == QLatin1String("silent")) {
        silent.emplace();
        QVERIFY(silent->port() > 0);
        location =
            QStringLiteral("postgresql://nobody:secret@127.0.0.1:%1/none").arg(silent->port());
        if (!option.isEmpty())
            location = withOption(location, QStringLiteral("connect_timeout"), option);
    } else if (kind == QLatin1String("locked")) {
        if (server.isEmpty())
            QSKIP("no test server (NXSF_TEST_PG_URL)");
        location =
            option.isEmpty() ? server : withOption(server, QStringLiteral("lock_timeout"), option);
    } else {
        location = QStringLiteral("postgresql://nobody:secret@127.0.0.1:1/none");
    }
    QSqlDatabase locker;
    if (kind == QLatin1String("locked")) {
        SchemeStore{server}; // the table exists
        locker = otherSession(server, QStringLiteral("locker"));
        QVERIFY2(locker.open(), qPrintable(locker.lastError().text()));
        QSqlQuery lock(locker);
        QVERIFY(lock.exec(QStringLiteral("BEGIN")));
        QVERIFY(lock.exec(QStringLiteral("LOCK TABLE nxsf_schemes IN EXCLUSIVE MODE")));
    }
    // The save runs in a process of its own, so that a save that hangs fails the test instead
    // of hanging it.
    QProcess saver;
    QElapsedTimer clock;
    clock.start();
    saver.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--save-once"), location, screen});
    const bool ended = saver.waitForFinished(withinMs);
    if (!ended) {
        saver.kill();
        saver.waitForFinished();
    }
    const QString said = QString::fromUtf8(saver.readAllStandardOutput());
    if (locker.isValid()) {
        locker.rollback();
        locker.close();
        locker = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("locker"));
    }
    QVERIFY2(ended, qPrintable(QStringLiteral("no answer after %1 ms").arg(clock.elapsed())));
    QVERIFY2(said.startsWith(QLatin1String("fail ")), qPrintable(said));
    QVERIFY2(said.contains(SchemeStore::displayName(location)), qPrintable(said));
    QVERIFY2(!said.contains(QLatin1String("secret")), "password shown");
    if (!before.isEmpty()) {
        QFile file(location);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
    if (kind == QLatin1String("locked")) {
        // Given up for the lock, not refused for an option the server does not know.
        QVERIFY2(said.contains(QLatin1String("55P03")), qPrintable(said));
        useStore(server);
        QVERIFY(listed(screen).isEmpty());
    }
}

void tst_SchemeStore::oversizedTextRefused_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    const QString cell(SchemeText::MaxCellLength, u'x');
    QString atCap = cell;
    while (atCap.size() + 1 + cell.size() <= SchemeText::MaxTextLength)
        atCap += u'\t' + cell;
    atCap += QString(SchemeText::MaxTextLength - atCap.size(), u'\t');
    for (const Backend &b : backends(m_dir, QStringLiteral("caps"))) {
        QTest::addRow("%s text at the cap", b.name.constData()) << b.location << atCap << false;
        QTest::addRow("%s text over the cap", b.name.constData())
            << b.location << atCap + u'\t' << true;
        QTest::addRow("%s cell over the cap", b.name.constData())
            << b.location << cell + u'y' << true;
        QTest::addRow("%s rows at the cap", b.name.constData())
            << b.location << QStringList(SchemeText::MaxRows, QString()).join(u"\r\n") << false;
        QTest::addRow("%s too many rows", b.name.constData())
            << b.location << QStringList(SchemeText::MaxRows + 1, QString()).join(u"\r\n") << true;
    }
}

// A text too large for the dialog is refused when saved, with a description, and nothing is
// stored; one just within the caps comes back whole.
void tst_SchemeStore::oversizedTextRefused()
{
    QFETCH(QString, location);
    QFETCH(QString, text);
    QFETCH(bool, refused);
    const QString screen = uniqueScreen();
    SchemeStore store(location);
    if (!refused) {
        QCOMPARE(store.text(store.save({0, screen, QStringLiteral("big"), text, {}})), text);
        return;
    }
    QVERIFY_THROWS_EXCEPTION(FilterError, store.save({0, screen, QStringLiteral("big"), text, {}}));
    QVERIFY_THROWS_EXCEPTION(FilterError,
                             store.saveAll({{0, screen, QStringLiteral("big"), text, {}}}));
    QVERIFY(store.schemes(screen).isEmpty());
}

void tst_SchemeStore::sessionEndedByServer_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("read") << QStringLiteral("read");
    QTest::newRow("save") << QStringLiteral("save");
    QTest::newRow("delete") << QStringLiteral("delete");
}

// After a server restart the kept connection is gone: the next operation opens a new one and
// succeeds, instead of failing once for every user.
void tst_SchemeStore::sessionEndedByServer()
{
    QFETCH(QString, operation);
    const QString server = qEnvironmentVariable("NXSF_TEST_PG_URL");
    if (server.isEmpty())
        QSKIP("no test server (NXSF_TEST_PG_URL)");
    // Blanks in an address option stay part of its value.
    const QString tag =
        QStringLiteral("nxsf session ") + QUuid::createUuid().toString(QUuid::Id128);
    const QString location = withOption(server, QStringLiteral("application_name"), tag);
    const QString screen = uniqueScreen();
    SchemeStore store(location);
    const qint32 id = store.save({0, screen, QStringLiteral("a"), QStringLiteral("t"), {}});
    {
        QSqlDatabase admin = otherSession(server, QStringLiteral("admin"));
        QVERIFY2(admin.open(), qPrintable(admin.lastError().text()));
        QSqlQuery end(admin);
        // What a restart does to every session: 57P01, terminated by the administrator.
        QVERIFY(end.prepare(QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM "
                                           "pg_stat_activity WHERE application_name = ?")));
        end.addBindValue(tag);
        QVERIFY2(end.exec(), qPrintable(end.lastError().text()));
        QVERIFY(end.next());
        QVERIFY(end.value(0).toBool());
        QVERIFY(!end.next());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    if (operation == QLatin1String("read")) {
        QCOMPARE(store.schemes(screen).size(), 1);
    } else if (operation == QLatin1String("save")) {
        store.save({0, screen, QStringLiteral("b"), QStringLiteral("u"), {}});
        QCOMPARE(SchemeStore(location).schemes(screen).size(), 2);
    } else {
        QVERIFY(store.remove(id));
        QVERIFY(SchemeStore(location).schemes(screen).isEmpty());
    }
}

void tst_SchemeStore::concurrentSavesOfOneName_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("renames");
    for (const Backend &b : backends(m_dir, QStringLiteral("concurrent"))) {
        QTest::addRow("%s saves", b.name.constData()) << b.location << false;
        QTest::addRow("%s renames", b.name.constData()) << b.location << true;
    }
}

// Four users saving the same new name at once, or renaming schemes of their own onto it:
// every save succeeds, one scheme of the name remains (and nothing else), and it holds one of
// the saved texts.
void tst_SchemeStore::concurrentSavesOfOneName()
{
    QFETCH(QString, location);
    QFETCH(bool, renames);
    const QString screen = uniqueScreen();
    const QString name = QStringLiteral("同名 'shared'");
    std::vector<std::unique_ptr<QProcess>> savers;
    for (int p = 0; p < 4; ++p) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--save-loop"), location, screen, name,
                        QStringLiteral("200"), QStringLiteral("p%1").arg(p),
                        renames ? QStringLiteral("rename") : QString()});
        savers.push_back(std::move(process));
    }
    QStringList saved;
    for (auto &process : savers) {
        QVERIFY(process->waitForFinished(300000));
        const QStringList lines = outputLines(*process);
        for (const QString &line : lines) {
            QVERIFY2(line.startsWith(QLatin1String("done ")), qPrintable(line));
            saved.append(line.mid(5));
        }
        QCOMPARE(process->exitCode(), 0);
    }
    QCOMPARE(saved.size(), 800);
    useStore(location);
    const auto schemes = listed(screen);
    QCOMPARE(schemes.size(), 1);
    QCOMPARE(schemes.first().second, name);
    QVERIFY(saved.contains(loaded(schemes.first().first).value_or(QString())));
}

void tst_SchemeStore::killedWhileSaving_data()
{
    addBackendRows(QStringLiteral("killed"));
}

// A process killed in the middle of saving leaves a sound store that holds every save it
// reported as done.
void tst_SchemeStore::killedWhileSaving()
{
    QFETCH(QString, location);
    const QString screen = uniqueScreen();
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("random seed %u", seed);
    QRandomGenerator random(seed);
    QStringList reported;
    for (int round = 0; round < 50; ++round) {
        QProcess saver;
        saver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        saver.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--save-forever"), location, screen, QStringLiteral("r%1").arg(round)});
        QVERIFY(saver.waitForReadyRead(30000));
        QTest::qWait(int(random.bounded(40)));
        saver.kill();
        QVERIFY(saver.waitForFinished(30000));
        for (const QString &line : outputLines(saver)) {
            QVERIFY2(!line.startsWith(QLatin1String("fail")), qPrintable(line));
            if (line.startsWith(QLatin1String("done ")))
                reported.append(line.mid(5));
        }
    }
    QVERIFY(!reported.isEmpty());
    if (!SchemeStore::isServerAddress(location)) {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(location);
        QVERIFY(db.open());
        {
            QSqlQuery check(db);
            QVERIFY(check.exec(QStringLiteral("PRAGMA integrity_check")));
            QVERIFY(check.next());
            QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
    }
    useStore(location);
    QHash<QString, qint32> stored;
    for (const auto &[id, name] : listed(screen))
        stored.insert(name, id);
    for (const QString &name : reported) {
        QVERIFY2(stored.contains(name), qPrintable(name + QStringLiteral(" was lost")));
        QCOMPARE(loaded(stored.value(name)).value_or(QString()), QStringLiteral("text'") + name);
    }
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--save-loop"))
        return saveLoop(args.mid(2));
    if (args.value(1) == QLatin1String("--save-forever"))
        return saveForever(args.mid(2));
    if (args.value(1) == QLatin1String("--save-once"))
        return saveOnce(args.mid(2));
    tst_SchemeStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_schemestore.moc"
