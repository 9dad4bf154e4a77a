// SPDX-FileCopyrightText: 2026 NxSerialFilter developers
// SPDX-License-Identifier: MIT
// The scheme store behind the default data service, on SQLite and on PostgreSQL. Run with
// --save-loop or --save-forever it is also the saving process of the reliability tests.

#include "core/host/hostcontext.h"
#include "core/language/languagestate.h"
#include "core/text/texts.h"
#include "core/schemes/schemetext.h"
#include "store/schemes/schemesource.h"
#include "testsupport/stallingproxy.h"
#include "testsupport/storefixture.h"
#include <NxSerialFilter/failure.h>
#include <NxSerialFilter/limits.h>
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
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <limits>
#include <thread>
#include <variant>
#include <vector>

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
    const QString props = HostContext::propsString();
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
    RecordSetPtr records = reader->GetFilters(HostContext::propsString(), screen);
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
    RecordSetPtr records = reader->GetFilterByID(HostContext::propsString(), id);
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

/// Helper process: one save as the dialog makes it, or with "import N" N schemes saved at once
/// (the last one its screen's default); "done", or "fail" and the description. With "beside
/// PORT", a socket of its own to PORT, opened once a line comes on the input, stands for a
/// host's own connection beside the store's: "beside cut" says that it was shut down.
int saveOnce(const QStringList &args)
{
    useStore(args.value(0));
    const QString mode = args.value(2);
    std::atomic_int beside{-1};
    std::thread opener;
    if (mode == QLatin1String("beside")) {
        opener = std::thread([&beside, port = args.value(3).toInt()] {
            char line[16];
            if (!std::fgets(line, sizeof line, stdin))
                return;
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(port);
            if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
                beside = fd;
            else
                ::close(fd);
        });
    }
    int code = 0;
    try {
        if (mode == QLatin1String("import")) {
            QList<StoredScheme> schemes;
            for (int i = 0, count = args.value(3).toInt(); i < count; ++i)
                schemes.append({0, args.value(1), QString::number(i), QStringLiteral("t"), {}});
            schemes.last().isDefault = true;
            SchemeStore(args.value(0)).saveAll(schemes);
        } else {
            saveLikeTheDialog(args.value(1), QStringLiteral("n"), QStringLiteral("t"));
        }
        say("done");
    } catch (...) {
        say("fail " + describeFailure(std::current_exception()).toUtf8());
        code = 1;
    }
    if (opener.joinable())
        opener.join();
    if (beside >= 0) {
        char byte = 0;
        if (::recv(beside, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0)
            say("beside cut");
        ::close(beside);
    }
    return code;
}

/// Helper process: reads the screen through the read side and the store as the tools do, and
/// prints "read NAME=TEXT;..." or "fail" and the description.
int readOnce(const QStringList &args)
{
    useStore(args.value(0));
    try {
        QStringList found;
        for (const auto &[id, name] : listed(args.value(1)))
            found.append(name + u'=' + loaded(id).value_or(QStringLiteral("<missing>")));
        SchemeStore store(args.value(0), SchemeStore::Access::ReadOnly);
        if (store.fullSchemes(args.value(1)).size() != found.size())
            found.append(QStringLiteral("<export differs>"));
        say("read " + found.join(u';').toUtf8());
    } catch (...) {
        say("fail " + describeFailure(std::current_exception()).toUtf8());
        return 1;
    }
    return 0;
}

/// Helper process: a writer that keeps the store open: saves "held", says "ready", and after a
/// line on its input saves "after" and says "done" (or "fail").
int holdOpen(const QStringList &args)
{
    try {
        SchemeStore store(args.value(0));
        store.save({0, args.value(1), QStringLiteral("held"), QStringLiteral("h"), {}});
        say("ready");
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            return 1;
        store.save({0, args.value(1), QStringLiteral("after"), QStringLiteral("f"), {}});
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

    /// A store of its own set up by nxsf_admin for the users' role, and each role's address
    /// of it; the ids of the schemes saved in it by name ("alice p", "bob p", "alice s" shared,
    /// "legacy" without owner).
    struct RoleStore
    {
        QString schema;
        QHash<QString, QString> address; // by role: admin, alice, bob
        QHash<QString, qint32> ids;
        QString screen;
    };
    std::optional<RoleStore> m_roles;

    /// The role store, set up on first use; empty when there is no test server.
    const RoleStore *roleStore()
    {
        if (!m_roles)
            m_roles = newRoleStore();
        return m_roles ? &*m_roles : nullptr;
    }

    /// A role store of its own; none when there is no test server.
    static std::optional<RoleStore> newRoleStore()
    {
        const QString server = qEnvironmentVariable("NXSF_TEST_PG_URL");
        if (server.isEmpty())
            return std::nullopt;
        RoleStore r;
        r.schema = QStringLiteral("r_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        r.screen = uniqueScreen();
        {
            QSqlDatabase admin = otherSession(server, QStringLiteral("roles"));
            if (!admin.open())
                return std::nullopt;
            QSqlQuery q(admin);
            q.exec(QStringLiteral("CREATE SCHEMA %1 AUTHORIZATION nxsf_admin").arg(r.schema));
            q.exec(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO nxsf_users").arg(r.schema));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("roles"));
        for (const char *role : {"admin", "alice", "bob"}) {
            QUrl url(withOption(server, QStringLiteral("options"),
                                QStringLiteral("-csearch_path=") + r.schema));
            url.setUserName(QStringLiteral("nxsf_") + QLatin1String(role));
            QString address = url.toString();
            if (qstrcmp(role, "admin") != 0)
                address =
                    withOption(address, QStringLiteral("owner"), QStringLiteral("nxsf_admin"));
            r.address.insert(QLatin1String(role), address);
        }
        SchemeStore::initialize(r.address.value(QStringLiteral("admin")),
                                QStringLiteral("nxsf_users"));
        const auto save = [&](const char *role, const char *name, bool shared) {
            SchemeStore store(r.address.value(QLatin1String(role)));
            store.saveAll({{0, r.screen, QLatin1String(name), QStringLiteral("t"), {}}}, shared);
            for (const StoredScheme &s : store.schemes(r.screen)) {
                if (s.FFilterName == QLatin1String(name) &&
                    s.rights.owner == QStringLiteral("nxsf_") + QLatin1String(role))
                    r.ids.insert(QLatin1String(role) + u' ' + QLatin1String(name), s.FID);
            }
        };
        save("alice", "p", false);
        save("bob", "p", false);
        save("alice", "s", true);
        {
            // A scheme written before owners were kept.
            QSqlDatabase admin =
                otherSession(r.address.value(QStringLiteral("admin")), QStringLiteral("roles"));
            admin.setConnectOptions(QStringLiteral("options=-csearch_path=") + r.schema);
            if (admin.open()) {
                QSqlQuery q(admin);
                q.exec(QStringLiteral("INSERT INTO nxsf_schemes (fscreenid, ffiltername, ffilter, "
                                      "fsort, fcreated, fchanged, fowner) VALUES ('%1', 'legacy', "
                                      "'t', '', '', '', NULL) RETURNING fid")
                           .arg(r.screen));
                if (q.next())
                    r.ids.insert(QStringLiteral("legacy"), q.value(0).toInt());
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("roles"));
        SchemeStore::closeConnections();
        return r;
    }

    /// Runs statements (joined by "; ") on a role store as one of its roles, as a plain SQL
    /// client; "#", "$", "%" and "&" stand for the ids of alice's private p, alice's shared s,
    /// bob's p and the scheme without owner. The first failure's description, else the number
    /// of rows the last statement touched (or found).
    static std::variant<QString, int> runAs(const RoleStore &r, const char *role, QString sql)
    {
        sql.replace(u'#', QString::number(r.ids.value(QStringLiteral("alice p"))));
        sql.replace(u'$', QString::number(r.ids.value(QStringLiteral("alice s"))));
        sql.replace(u'%', QString::number(r.ids.value(QStringLiteral("bob p"))));
        sql.replace(u'&', QString::number(r.ids.value(QStringLiteral("legacy"))));
        const QString connection = QStringLiteral("as-") + QLatin1String(role);
        std::variant<QString, int> outcome = 0;
        {
            QSqlDatabase db = otherSession(r.address.value(QLatin1String(role)), connection);
            db.setConnectOptions(QStringLiteral("options=-csearch_path=") + r.schema);
            if (!db.open())
                return db.lastError().text();
            for (const QString &statement : sql.split(QStringLiteral("; "))) {
                QSqlQuery q(db);
                if (!q.exec(statement)) {
                    outcome = statement + QStringLiteral(": ") + q.lastError().text();
                    break;
                }
                outcome = q.isSelect() ? (q.next() ? 1 : 0) : q.numRowsAffected();
            }
        }
        QSqlDatabase::removeDatabase(connection);
        return outcome;
    }

    static void dropRoleStore(const RoleStore &r)
    {
        runAs(r, "admin", QStringLiteral("DROP SCHEMA ") + r.schema + QStringLiteral(" CASCADE"));
    }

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
    void storeMadeBeforeDefaults_data();
    void storeMadeBeforeDefaults();
    void unusableStore_data();
    void unusableStore();
    void oversizedTextRefused_data();
    void oversizedTextRefused();
    void foreignRowsWithinCaps_data();
    void foreignRowsWithinCaps();
    void readersWriteNothing_data();
    void readersWriteNothing();
    void rolesKeepTheirRights();
    void plainClientRefused_data();
    void plainClientRefused();
    void olderRightsMended_data();
    void olderRightsMended();
    void strangersTableRefused_data();
    void strangersTableRefused();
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
        {"quotes", QStringLiteral("OBrien"), QStringLiteral("\t\t名称\t等于\tO'Brien''s\t\t")},
        {"sql words", QStringLiteral("a; DROP TABLE nxsf_schemes; --"),
         QStringLiteral("x\t(\t代码\t包含\t'; DELETE FROM nxsf_schemes; --\t\t)")},
        {"cjk", QStringLiteral("仓库方案"),
         QStringLiteral("\t\t仓库\t等于\t北京一号库\t\t\r\n并且\t\t名称\t为空\t\t\t")},
        {"empty text", QStringLiteral("empty"), QString()},
        {"ends in a line break", QStringLiteral("tail"), QStringLiteral("a\tb\r\n")},
        {"only quotes", QStringLiteral("q"), QStringLiteral("''''")},
        {"spaces kept", QStringLiteral("pad ded"), QStringLiteral("  a \t b  ")},
        {"right to left and astral", QStringLiteral("مخطط 😀"), QStringLiteral("\t\tمخطط\t\t")},
        {"percent signs", QStringLiteral("%1 %2"), QStringLiteral("%1\t%L2\t?\t:a\t$1")},
    };
    for (const Backend &b : backends(m_dir, QStringLiteral("roundtrip"))) {
        for (const auto &c : cases)
            QTest::addRow("%s %s", b.name.constData(), c.row) << b.location << c.name << c.text;
    }
}

// The text comes back as the grid had it: the service gets doubled quotes and must undo them
// exactly once; names keep their inner spaces. The dialog's plain values store the same bytes.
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

    const QString other = uniqueScreen();
    SchemeSource::instance().save({0, other, name, text, {}}, true);
    const qint32 id = SchemeSource::instance().idOf(other, name);
    QCOMPARE(SchemeSource::instance().schemes(other, nullptr).value(0).FID, id);
    QCOMPARE(SchemeSource::instance().text(id), text);
    QCOMPARE(loaded(id), text);
}

void tst_SchemeStore::saveKeepsOneSchemePerName_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("steps");
    // name=text pairs in list order, ";" between, "*" after the screen's default
    QTest::addColumn<QString>("expected");
    // Steps: "new:NAME=TEXT" (IsNew true regardless), "save:NAME=TEXT" (as the dialog),
    // "over:OLD>NAME=TEXT" (over the current scheme OLD by id), "drop:NAME", "all:NAME=TEXT"
    // (saved with every other scheme of an import), "import:NAME=TEXT" (the same, each marked
    // as its screen's default), "rename:OLD>NAME", "default:NAME" and
    // "undefault:NAME" (as the list's menu sets and unsets it).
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
        // "rename:OLD>NAME" renames OLD by id through the service.
        {"rename keeps the text and the place", "save:a=1;save:b=2;rename:a>z", "z=1;b=2"},
        {"rename onto a taken name is refused", "save:a=1;save:b=2;rename:a>b", "a=1;b=2"},
        {"rename to a name no save could store", "save:a=1;rename:a> z", "a=1"},
        {"rename of a scheme gone", "save:a=1;save:b=2;drop:a;rename:a>z", "b=2"},
        {"one default per screen", "save:a=1;save:b=2;default:a;default:b", "a=1;b=2*"},
        {"default kept by saves, renames and imports",
         "save:a=1;default:a;save:a=2;over:a>a=3;rename:a>z;all:z=4", "z=4*"},
        {"default unset", "save:a=1;save:b=2;default:a;undefault:a", "a=1;b=2"},
        {"default of a scheme gone", "save:a=1;default:a;drop:a;save:a=2", "a=2"},
        // Of an import's defaults for one screen the last wins, over the one the store had.
        {"import brings its default", "save:a=1;default:a;save:b=2;import:b=3", "a=1;b=3*"},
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
                ->UpdateFilter(HostContext::propsString(), record);
        } else if (kind == QLatin1String("save")) {
            saveLikeTheDialog(screen, name, text);
        } else if (kind == QLatin1String("over")) {
            saveLikeTheDialog(screen, name, text, ids.value(rest.section(u'>', 0, 0)));
        } else if (kind == QLatin1String("drop")) {
            QVERIFY(SchemeStore(location).remove(ids.value(name)));
        } else if (kind == QLatin1String("rename")) {
            createComponent<SchemeWriterComponent>(ComponentId::schemeWriter())
                ->RenameFilter(HostContext::propsString(), screen,
                               ids.value(rest.section(u'>', 0, 0)), name);
        } else if (kind.endsWith(QLatin1String("default"))) {
            QVERIFY(SchemeSource::instance().setDefault(ids.value(name), screen,
                                                        kind == QLatin1String("default")));
        } else if (kind == QLatin1String("all") || kind == QLatin1String("import")) {
            const bool marked = kind == QLatin1String("import");
            SchemeStore(location).saveAll(
                {{0, screen, QStringLiteral("x"), QStringLiteral("t"), {}, {}, marked},
                 {0, screen, name, text, {}, {}, marked}});
            SchemeStore(location).remove(idOf(screen, QStringLiteral("x")));
        }
        for (const auto &[id, listedName] : listed(screen))
            ids.insert(listedName, id);
    }
    QStringList got;
    const QList<StoredScheme> schemes = SchemeStore(location).schemes(screen);
    for (const auto &[id, name] : listed(screen)) {
        const qint32 listedId = id; // a structured binding is no variable a lambda may capture
        const bool isDefault = std::any_of(schemes.begin(), schemes.end(), [listedId](auto &s) {
            return s.FID == listedId && s.isDefault;
        });
        got.append(name + u'=' + loaded(id).value_or(QStringLiteral("<missing>")) +
                   (isDefault ? QStringLiteral("*") : QString()));
    }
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
    const QString props = HostContext::propsString();
    auto reader = createComponent<SchemeReaderComponent>(ComponentId::schemeReader());
    QVERIFY(Values::toBool(reader->FilterExists(props, screen, QStringLiteral("x"))));
    QVERIFY(!Values::toBool(reader->FilterExists(props, other, QStringLiteral("x"))));
    QVERIFY(!Values::toBool(reader->FilterExists(props, screen, QStringLiteral("X"))));

    auto writer = createComponent<SchemeWriterComponent>(ComponentId::schemeWriter());
    // A store opened for reading writes nothing, whatever is asked of it.
    QVERIFY_THROWS_EXCEPTION(FilterError,
                             SchemeStore(location, SchemeStore::Access::ReadOnly)
                                 .save({0, screen, QStringLiteral("y"), QStringLiteral("t"), {}}));
    QVERIFY(!SchemeStore(location).exists(screen, QStringLiteral("y")));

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

void tst_SchemeStore::storeMadeBeforeDefaults_data()
{
    addBackendRows(QStringLiteral("old"));
}

// A store made before defaults were kept still loads: a reader reads it as it is and adds
// nothing, the first writer adds the column, and no text changes by a byte.
void tst_SchemeStore::storeMadeBeforeDefaults()
{
    QFETCH(QString, location);
    const bool server = SchemeStore::isServerAddress(location);
    const QString schema = QStringLiteral("old_") + QUuid::createUuid().toString(QUuid::Id128);
    const QString table =
        server ? schema + QStringLiteral(".nxsf_schemes") : QStringLiteral("nxsf_schemes");
    const QString screen = uniqueScreen(), text = QStringLiteral("\t\t名称\t等于\tO'Neil''s\t\t");
    {
        QSqlDatabase db =
            server ? otherSession(location, QStringLiteral("old"))
                   : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        if (!server)
            db.setDatabaseName(location);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        if (server)
            QVERIFY(q.exec(QStringLiteral("CREATE SCHEMA ") + schema));
        QVERIFY2(q.exec(QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (fid INTEGER ") +
                        (server ? QStringLiteral("GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                                : QStringLiteral("PRIMARY KEY AUTOINCREMENT")) +
                        QStringLiteral(", fscreenid TEXT NOT NULL, ffiltername TEXT NOT "
                                       "NULL, ffilter TEXT NOT NULL, fsort TEXT NOT NULL, "
                                       "fcreated TEXT NOT NULL, fchanged TEXT NOT NULL, "
                                       "UNIQUE (fscreenid, ffiltername))")),
                 qPrintable(q.lastError().text()));
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO ") + table +
                          QStringLiteral(" (fscreenid, ffiltername, ffilter, fsort, fcreated, "
                                         "fchanged) VALUES (?, 'a', ?, '', 'c', 'c')")));
        q.addBindValue(screen);
        q.addBindValue(text);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
    if (server)
        location = withOption(location, QStringLiteral("options"),
                              QStringLiteral("-csearch_path=") + schema);
    const auto defaultColumn = [&] {
        SchemeStore::closeConnections();
        QSqlDatabase db =
            server ? otherSession(location, QStringLiteral("look"))
                   : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
        if (!server)
            db.setDatabaseName(location);
        bool found = false;
        if (db.open()) {
            QSqlQuery q(db);
            found = q.exec(QStringLiteral("SELECT fdefault FROM ") + table);
        }
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("look"));
        return found;
    };

    const QList<StoredScheme> read =
        SchemeStore(location, SchemeStore::Access::ReadOnly).schemes(screen);
    QCOMPARE(read.size(), 1);
    QVERIFY(!read.first().isDefault);
    QVERIFY(!defaultColumn());
    {
        SchemeStore reader(location, SchemeStore::Access::ReadOnly);
        QCOMPARE(reader.schemes(screen).size(), 1);
        // (On a server the old rows have no owner, so none is anybody's default.)
        SchemeStore writer(location);
        const qint32 own = writer.save({0, screen, QStringLiteral("b"), text, {}});
        QVERIFY(writer.setDefault(own, screen, true));
        // A reader that looked before the column came sees the default too.
        QVERIFY(reader.schemes(screen).value(1).isDefault);
        QCOMPARE(reader.text(read.first().FID), text);
    }
    QVERIFY(defaultColumn());
    if (server) {
        QSqlDatabase db = otherSession(location, QStringLiteral("drop"));
        if (db.open())
            QSqlQuery(db).exec(QStringLiteral("DROP SCHEMA ") + schema +
                               QStringLiteral(" CASCADE"));
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("drop"));
    }
}

void tst_SchemeStore::unusableStore_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("withinMs");     // the save must have ended by then
    QTest::addColumn<QString>("outcome");  // how the helper's output starts
    QTest::addColumn<QString>("mentions"); // what the output must also hold
    const QString fail = QStringLiteral("fail "), done = QStringLiteral("done");
    QTest::newRow("not a database") << QStringLiteral("junk") << 30000 << fail << QString();
    QTest::newRow("folder is a file") << QStringLiteral("under-file") << 30000 << fail << QString();
    QTest::newRow("read-only folder") << QStringLiteral("read-only") << 30000 << fail << QString();
    QTest::newRow("server address without database")
        << QStringLiteral("bad-address") << 30000 << fail << QString();
    QTest::newRow("server that does not answer")
        << QStringLiteral("no-server") << 30000 << fail << QString();
    QTest::newRow("server that accepts and never answers")
        << QStringLiteral("silent") << 15000 << fail << QString();
    QTest::newRow("silent server, own connect timeout")
        << QStringLiteral("silent:2") << 4000 << fail << QString();
    // libpq would wait for ever at 0; the seconds of the other overflowed into milliseconds.
    const QString badAddress = Language::text(Texts::schemeStoreBadAddress());
    QTest::newRow("silent server, connect timeout 0")
        << QStringLiteral("silent:0") << 4000 << fail << badAddress;
    QTest::newRow("silent server, connect timeout beyond any clock")
        << QStringLiteral("silent:9223372036854775") << 4000 << fail << badAddress;
    QTest::newRow("table locked by another session")
        << QStringLiteral("locked") << 15000 << fail << QString();
    QTest::newRow("locked table, own lock timeout")
        << QStringLiteral("locked:1000") << 4000 << fail << QString();
    // A server that stops answering after the handshake: in the driver's own first queries, in
    // the check of the table, and (on the writer's connection) within the save. Connect (2 s)
    // and statement (2 s) timeouts plus the grace of 3 s, and the helper's start. The proxy is
    // named by the address or by its options, which libpq obeys over the address.
    QTest::newRow("server stalls at its first query")
        << QStringLiteral("stall:3") << 9000 << fail << QString();
    QTest::newRow("server stalls at the 12th piece")
        << QStringLiteral("stall:12") << 9000 << fail << QString();
    QTest::newRow("server stalls within the save")
        << QStringLiteral("stall:25") << 9000 << fail << QString();
    QTest::newRow("server named by port= stalls at its first query")
        << QStringLiteral("stall:3:port") << 9000 << fail << QString();
    QTest::newRow("server named by host= stalls at its first query")
        << QStringLiteral("stall:3:host") << 9000 << fail << QString();
    QTest::newRow("server named by hostaddr= stalls at its first query")
        << QStringLiteral("stall:3:hostaddr") << 9000 << fail << QString();
    QTest::newRow("server named by port= stalls within the save")
        << QStringLiteral("stall:25:port") << 9000 << fail << QString();
    // Only the store's own connection is cut, not a host's opened to the same server meanwhile
    // (the helper says "beside cut" if it was).
    QTest::newRow("server stalls beside a host's own connection")
        << QStringLiteral("stall:3:beside") << 9000 << fail << QString();
    // The save is done; closing the connection must not wait for the server's answer.
    QTest::newRow("server stalls after the commit")
        << QStringLiteral("after-commit") << 15000 << done << QString();
    // A server slow to answer each statement of an import far longer than one statement's
    // budget in all: it answers, so the import is saved.
    QTest::newRow("slow server, large import")
        << QStringLiteral("slow:1000") << 120000 << done << QString();
    // A password is shown nowhere, however the address gives it (the output must not hold
    // "secret"); "address" rows name the address after a blank.
    QTest::newRow("password in the options")
        << QStringLiteral("address postgresql://nobody@127.0.0.1:1/none?password=secret") << 30000
        << fail << QString();
    QTest::newRow("password in the options, encoded key")
        << QStringLiteral("address postgresql://nobody@127.0.0.1:1/none?pass%77ord=secret") << 30000
        << fail << QString();
    QTest::newRow("password in the options, capitals")
        << QStringLiteral("address postgresql://nobody@127.0.0.1:1/none?PASSWORD=secret") << 30000
        << fail << badAddress;
    QTest::newRow("password in an address Qt cannot read")
        << QStringLiteral("address postgresql://nobody:secret@127.0.0.1:99999/none") << 30000
        << fail << badAddress;
    QTest::newRow("password with a slash")
        << QStringLiteral("address postgresql://nobody:secret/x@127.0.0.1:1/none") << 30000 << fail
        << QString();
    // A reader meets a rollback journal left by an interrupted write: it cannot roll it back,
    // and says so instead of "attempt to write a readonly database".
    QTest::newRow("reader of a file with a hot journal")
        << QStringLiteral("hot-journal") << 30000 << fail
        << Language::text(Texts::schemeStoreUnfinishedWrite());
}

// A store that cannot be opened or written fails within a few seconds with a description
// naming it (never its password), and changes nothing that was there; a server that answers,
// however slowly, is not cut off, and closing never waits on one that stopped answering.
void tst_SchemeStore::unusableStore()
{
    QFETCH(QString, kind);
    QFETCH(int, withinMs);
    QFETCH(QString, outcome);
    QFETCH(QString, mentions);
    QTemporaryDir dir;
    QString location;
    QByteArray before;
    std::optional<SilentPort> silent;
    std::optional<StallingProxy> proxy;
    const QString server = qEnvironmentVariable("NXSF_TEST_PG_URL");
    const bool named = kind.startsWith(QLatin1String("address "));
    const QString option = named ? kind.mid(8) : kind.section(u':', 1, 1);
    const QString how = named ? QString() : kind.section(u':', 2);
    kind = named ? QStringLiteral("address") : kind.section(u':', 0, 0);
    const QString screen = uniqueScreen();
    QStringList helper{QStringLiteral("--save-once")};
    // The server's own address, its port that of a proxy in the given way, and the timeouts
    // short.
    const auto throughProxy = [&](StallingProxy &p, int connectSeconds, int statementMs) {
        QUrl url(server);
        const int port = p.port();
        if (how == QLatin1String("host")) {
            url.setHost(QStringLiteral("localhost"));
            url.setPort(1);
        } else if (how == QLatin1String("hostaddr")) {
            url.setHost(QStringLiteral("nxsf.invalid"));
        } else if (how != QLatin1String("port")) {
            url.setPort(port);
        }
        QString address =
            withOption(withOption(url.toString(), QStringLiteral("connect_timeout"),
                                  QString::number(connectSeconds)),
                       QStringLiteral("statement_timeout"), QString::number(statementMs));
        if (how == QLatin1String("host") || how == QLatin1String("hostaddr"))
            address = withOption(address, how, QStringLiteral("127.0.0.1"));
        if (how == QLatin1String("port") || how == QLatin1String("host") ||
            how == QLatin1String("hostaddr"))
            address = withOption(address, QStringLiteral("port"), QString::number(port));
        return address;
    };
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
    } else if (named) {
        location = option;
    } else if (kind == QLatin1String("silent")) {
        silent.emplace();
        QVERIFY(silent->port() > 0);
        location =
            QStringLiteral("postgresql://nobody:secret@127.0.0.1:%1/none").arg(silent->port());
        if (!option.isEmpty())
            location = withOption(location, QStringLiteral("connect_timeout"), option);
    } else if (kind == QLatin1String("stall") || kind == QLatin1String("after-commit") ||
               kind == QLatin1String("slow")) {
        if (server.isEmpty())
            QSKIP("no test server (NXSF_TEST_PG_URL)");
        SchemeStore{server}; // the table exists
        const int port = QUrl(server).port();
        if (kind == QLatin1String("stall"))
            proxy.emplace(port, option.toInt());
        else if (kind == QLatin1String("after-commit"))
            proxy.emplace(port, std::numeric_limits<int>::max(),
                          QByteArrayList{"INSERT INTO nxsf_schemes", "COMMIT"});
        else
            proxy.emplace(port, std::numeric_limits<int>::max(), QByteArrayList{}, 5);
        QVERIFY(proxy->port() > 0);
        location = kind == QLatin1String("slow") ? throughProxy(*proxy, 1, 500)
                                                 : throughProxy(*proxy, 2, 2000);
        if (kind == QLatin1String("slow"))
            helper << location << screen << QStringLiteral("import") << option;
        else if (how == QLatin1String("beside"))
            helper << location << screen << how << QString::number(proxy->port());
    } else if (kind == QLatin1String("locked")) {
        if (server.isEmpty())
            QSKIP("no test server (NXSF_TEST_PG_URL)");
        location =
            option.isEmpty() ? server : withOption(server, QStringLiteral("lock_timeout"), option);
    } else if (kind == QLatin1String("hot-journal")) {
        // A write interrupted in a file kept with a rollback journal: the journal is copied
        // with the file while the write is open, and nothing holds a lock on the copy.
        const QString source = dir.filePath(QStringLiteral("source.sqlite"));
        location = dir.filePath(QStringLiteral("copy.sqlite"));
        SchemeStore(source).save({0, screen, QStringLiteral("a"), QStringLiteral("t"), {}});
        SchemeStore::closeConnections();
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("hot"));
            db.setDatabaseName(source);
            QVERIFY(db.open());
            QSqlQuery q(db);
            for (const char *sql : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=OFF", "BEGIN",
                                    "UPDATE nxsf_schemes SET ffilter = 'changed'"})
                QVERIFY2(q.exec(QLatin1String(sql)), qPrintable(q.lastError().text()));
            for (const QString &suffix : {QString(), QStringLiteral("-journal")})
                QVERIFY(QFile::copy(source + suffix, location + suffix));
            QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
            q = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("hot"));
        QFile file(location);
        QVERIFY(file.open(QIODevice::ReadOnly));
        before = file.readAll();
        helper = QStringList{QStringLiteral("--read-once"), location, screen};
    } else {
        location = QStringLiteral("postgresql://nobody:secret@127.0.0.1:1/none");
    }
    if (helper.size() == 1)
        helper << location << screen;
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
    saver.start(QCoreApplication::applicationFilePath(), helper);
    if (how == QLatin1String("beside")) {
        // The host's connection opens while the store's is being opened.
        QTRY_VERIFY_WITH_TIMEOUT(proxy->accepted() > 0, withinMs);
        saver.write("go\n");
        saver.closeWriteChannel();
    }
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
    QVERIFY2(ended,
             qPrintable(QStringLiteral("no answer after %1 ms: ").arg(clock.elapsed()) + said));
    QVERIFY2(said.startsWith(outcome), qPrintable(said));
    if (outcome != QLatin1String("done"))
        QVERIFY2(said.contains(SchemeStore::displayName(location)), qPrintable(said));
    QVERIFY2(said.contains(mentions), qPrintable(said));
    QVERIFY2(!said.contains(QLatin1String("secret")), qPrintable(said));
    QVERIFY2(!said.contains(QLatin1String("beside cut")), qPrintable(said));
    if (!before.isEmpty()) {
        QFile file(location);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
    if (kind == QLatin1String("locked")) {
        // Given up for the lock, not refused for an option the server does not know.
        QVERIFY2(said.contains(QLatin1String("55P03")), qPrintable(said));
    }
    if (kind == QLatin1String("locked") || kind == QLatin1String("stall")) {
        useStore(server);
        QVERIFY(listed(screen).isEmpty());
    } else if (kind == QLatin1String("after-commit")) {
        useStore(server);
        QCOMPARE(listed(screen).size(), 1);
    } else if (kind == QLatin1String("slow")) {
        const QList<StoredScheme> saved = SchemeStore(server).schemes(screen);
        QCOMPARE(saved.size(), option.toInt());
        QVERIFY(saved.last().isDefault);
    }
}

void tst_SchemeStore::oversizedTextRefused_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("screen"); // appended to a unique screen
    const QString cell(SchemeText::MaxCellLength, u'x');
    QString atCap = cell;
    while (atCap.size() + 1 + cell.size() <= SchemeText::MaxTextLength)
        atCap += u'\t' + cell;
    atCap += QString(SchemeText::MaxTextLength - atCap.size(), u'\t');
    const QString big = QStringLiteral("big");
    // Names and screens the store itself refuses, whoever writes: they would show as
    // something else (a forged line, text reordered) or could never be typed again.
    const struct
    {
        const char *row;
        QString name;
        QString screen;
    } refusedNames[] = {
        {"name with a quote", QStringLiteral("O'Brien"), {}},
        {"name with spaces at its ends", QStringLiteral(" padded "), {}},
        {"name with a line break", QStringLiteral("good\n999\tFORGED line"), {}},
        {"empty name", QString(), {}},
        {"name of 100000 characters", QString(100000, u'n'), {}},
        {"name with a bidi override", QStringLiteral("abc\u202Egpj.exe"), {}},
        {"name with a line separator", QStringLiteral("a\u2028b"), {}},
        {"name with an escape sequence", QStringLiteral("a\x1b[2Jb"), {}},
        {"screen with a line break", big, QStringLiteral("\nX")},
        {"screen with a line separator", big, QStringLiteral("\u2028")},
        {"screen with a bidi isolate", big, QStringLiteral("\u2066x")},
        {"screen over the cap", big, QString(Limits::MaxScreenIdLength, u's')},
    };
    for (const Backend &b : backends(m_dir, QStringLiteral("caps"))) {
        QTest::addRow("%s text at the cap", b.name.constData())
            << b.location << atCap << false << big << QString();
        QTest::addRow("%s text over the cap", b.name.constData())
            << b.location << atCap + u'\t' << true << big << QString();
        QTest::addRow("%s cell over the cap", b.name.constData())
            << b.location << cell + u'y' << true << big << QString();
        QTest::addRow("%s rows at the cap", b.name.constData())
            << b.location << QStringList(SchemeText::MaxRows, QString()).join(u"\r\n") << false
            << big << QString();
        QTest::addRow("%s too many rows", b.name.constData())
            << b.location << QStringList(SchemeText::MaxRows + 1, QString()).join(u"\r\n") << true
            << big << QString();
        QTest::addRow("%s name of the longest length", b.name.constData())
            << b.location << QString() << false << QString(Limits::MaxSchemeNameLength, u'名')
            << QString();
        for (const auto &r : refusedNames) {
            QTest::addRow("%s %s", b.name.constData(), r.row)
                << b.location << QStringLiteral("t") << true << r.name << r.screen;
        }
    }
}

// A text too large for the dialog, or a name or screen that could not be shown as it is, is
// refused when saved (also through the default writer), with a description, and nothing is
// stored; one just within the caps comes back whole.
void tst_SchemeStore::oversizedTextRefused()
{
    QFETCH(QString, location);
    QFETCH(QString, text);
    QFETCH(bool, refused);
    QFETCH(QString, name);
    QFETCH(QString, screen);
    screen.prepend(uniqueScreen());
    SchemeStore store(location);
    if (!refused) {
        QCOMPARE(store.text(store.save({0, screen, name, text, {}})), text);
        QCOMPARE(store.fullSchemes(screen).value(0).FFilterName, name);
        return;
    }
    QVERIFY_THROWS_EXCEPTION(FilterError, store.save({0, screen, name, text, {}}));
    QVERIFY_THROWS_EXCEPTION(FilterError, store.saveAll({{0, screen, name, text, {}}}));
    useStore(location);
    KeyedValuesPtr record = KeyedValues::create();
    record->set(QStringLiteral("FScreenID"), screen);
    record->set(QStringLiteral("FFilterName"), name);
    record->set(QStringLiteral("FFilter"), text);
    record->set(QStringLiteral("IsNew"), true);
    auto writer = createComponent<SchemeWriterComponent>(ComponentId::schemeWriter());
    QVERIFY_THROWS_EXCEPTION(FilterError, writer->UpdateFilter(HostContext::propsString(), record));
    QVERIFY(store.fullSchemes(screen).isEmpty());
}

void tst_SchemeStore::foreignRowsWithinCaps_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("column");
    QTest::addColumn<qint64>("length"); // of the value written into column, 0 for the text below
    QTest::addColumn<QString>("value");
    QTest::addColumn<qint64>("id"); // 0: the store assigns it
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("exported");
    for (const Backend &b : backends(m_dir, QStringLiteral("foreign"))) {
        const auto row = [&](const char *what) -> QTestData & {
            return QTest::addRow("%s %s", b.name.constData(), what) << b.location;
        };
        row("name over the cap") << QStringLiteral("ffiltername")
                                 << qint64(Limits::MaxSchemeNameLength + 1) << QString()
                                 << qint64(0) << false << false;
        row("text over the cap") << QStringLiteral("ffilter")
                                 << qint64(Limits::MaxSchemeTextLength + 1) << QString()
                                 << qint64(0) << true << false;
        row("sort over the cap") << QStringLiteral("fsort")
                                 << qint64(Limits::MaxSchemeTextLength + 1) << QString()
                                 << qint64(0) << true << false;
        row("text with a cell over the cap")
            << QStringLiteral("ffilter") << qint64(Limits::MaxCellLength + 1) << QString()
            << qint64(0) << true << false;
        // Stored text is given back as stored; only its display escapes it.
        row("forged name") << QStringLiteral("ffiltername") << qint64(0)
                           << QStringLiteral("good\n999\tFORGED \u202Eline") << qint64(0) << true
                           << true;
        if (!SchemeStore::isServerAddress(b.location)) {
            row("id beyond 32 bits")
                << QStringLiteral("ffiltername") << qint64(0) << QStringLiteral("far")
                << qint64(99999999999) << false << false;
        }
    }
}

// Rows written by another tool are read within the caps: an oversized value is never fetched
// and an id beyond 32 bits never truncated; such a row is left out, named in refusals(), and
// the others are still read.
void tst_SchemeStore::foreignRowsWithinCaps()
{
    QFETCH(QString, location);
    QFETCH(QString, column);
    QFETCH(qint64, length);
    QFETCH(QString, value);
    QFETCH(qint64, id);
    QFETCH(bool, listed);
    QFETCH(bool, exported);
    const QString screen = uniqueScreen();
    SchemeStore store(location);
    const qint32 good = store.save({0, screen, QStringLiteral("good"), QStringLiteral("t"), {}});
    const bool server = SchemeStore::isServerAddress(location);
    QSqlDatabase db =
        server ? otherSession(location, QStringLiteral("foreign"))
               : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
    if (!server)
        db.setDatabaseName(location);
    QVERIFY2(db.open(), qPrintable(db.lastError().text()));
    QVariant storedId;
    {
        QSqlQuery insert(db);
        // As a table made by another tool, which has no check on the id.
        if (!server)
            QVERIFY(insert.exec(QStringLiteral("PRAGMA ignore_check_constraints = ON")));
        // The long value is made by the database, so that no copy of it passes through here.
        const QString made =
            length == 0 ? QStringLiteral("?")
            : server    ? QStringLiteral("repeat('x', %1)").arg(length)
                        : QStringLiteral("replace(hex(zeroblob(%1)), '00', 'x')").arg(length);
        QStringList columns{QStringLiteral("fscreenid"), QStringLiteral("ffiltername"),
                            QStringLiteral("ffilter"),   QStringLiteral("fsort"),
                            QStringLiteral("fcreated"),  QStringLiteral("fchanged")};
        QStringList values(columns.size(), QStringLiteral("'x'"));
        values[0] = QStringLiteral("'") + screen + u'\'';
        values[1] = QStringLiteral("'bad'");
        values[columns.indexOf(column)] = made;
        if (id != 0) {
            columns.prepend(QStringLiteral("fid"));
            values.prepend(QString::number(id));
        }
        QVERIFY(insert.prepare(QStringLiteral("INSERT INTO nxsf_schemes (%1) VALUES (%2) "
                                              "RETURNING fid")
                                   .arg(columns.join(u','), values.join(u','))));
        if (length == 0)
            insert.addBindValue(value);
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
        QVERIFY(insert.next());
        storedId = insert.value(0);
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));

    for (const bool full : {false, true}) {
        const QList<StoredScheme> read = full ? store.fullSchemes(screen) : store.schemes(screen);
        QCOMPARE(read.value(0).FID, good);
        const bool there = full ? exported : listed;
        QCOMPARE(read.size(), there ? 2 : 1);
        if (there) {
            QCOMPARE(read.at(1).FID, storedId.toInt());
            if (column == QLatin1String("ffiltername"))
                QCOMPARE(read.at(1).FFilterName, value);
            QVERIFY(store.refusals().isEmpty());
        } else {
            QCOMPARE(store.refusals().size(), 1);
            QVERIFY2(store.refusals().first().contains(QStringLiteral("(FID ") +
                                                       storedId.toString() + u')'),
                     qPrintable(store.refusals().first()));
        }
    }
}

void tst_SchemeStore::readersWriteNothing_data()
{
    QTest::addColumn<bool>("otherUser");      // the reader runs as another user (needs root)
    QTest::addColumn<bool>("readOnlyFolder"); // folder and file may not be written by anyone
    QTest::addColumn<bool>("writerOpen");     // a writer keeps the store open meanwhile
    QTest::newRow("own folder") << false << false << false;
    QTest::newRow("own folder, writer open") << false << false << true;
    QTest::newRow("read-only folder") << false << true << false;
    QTest::newRow("another user's folder") << true << false << false;
    QTest::newRow("another user's folder, writer open") << true << false << true;
}

// A reader (list, export, the read side) creates no file, so it works in a folder it may not
// write and leaves nothing there that the owner could not write; a writer that keeps the store
// open is not locked out by it, and a reader kept open sees what a writer saved since.
void tst_SchemeStore::readersWriteNothing()
{
    QFETCH(bool, otherUser);
    QFETCH(bool, readOnlyFolder);
    QFETCH(bool, writerOpen);
    const bool root = geteuid() == 0;
    if (otherUser && !root)
        QSKIP("running as another user needs root");
    if (readOnlyFolder && root)
        QSKIP("file permissions do not bind root");
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::ExeOther);
    const QString location = dir.filePath(QStringLiteral("shared.sqlite"));
    const QString screen = uniqueScreen();
    SchemeStore(location).save({0, screen, QStringLiteral("a"), QStringLiteral("x"), {}});
    SchemeStore::closeConnections();
    QProcess writer;
    if (writerOpen) {
        writer.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--hold-open"), location, screen});
        QVERIFY(writer.waitForReadyRead(30000));
        QCOMPARE(outputLines(writer), QStringList{QStringLiteral("ready")});
    }
    if (readOnlyFolder) {
        QFile::setPermissions(location, QFile::ReadOwner | QFile::ReadOther);
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    }
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    QProcess reader;
    const QStringList args{QStringLiteral("--read-once"), location, screen};
    if (otherUser)
        reader.start(QStringLiteral("runuser"),
                     QStringList{QStringLiteral("-u"), QStringLiteral("nobody"),
                                 QStringLiteral("--"), QCoreApplication::applicationFilePath()} +
                         args);
    else
        reader.start(QCoreApplication::applicationFilePath(), args);
    QVERIFY(reader.waitForFinished(30000));
    const QString said = QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(location, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(said, writerOpen ? QStringLiteral("read a=x;held=h") : QStringLiteral("read a=x"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
    if (writerOpen) {
        writer.write("go\n");
        QVERIFY(writer.waitForFinished(30000));
        QCOMPARE(outputLines(writer), QStringList{QStringLiteral("done")});
    }
    // A reader kept open (as the pool keeps it) must not go on reading the file as it was.
    SchemeStore kept(location, SchemeStore::Access::ReadOnly);
    const qsizetype had = kept.schemes(screen).size();
    QProcess saver;
    saver.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--save-once"), location, screen});
    QVERIFY(saver.waitForFinished(30000));
    QCOMPARE(outputLines(saver), QStringList{QStringLiteral("done")});
    QCOMPARE(kept.schemes(screen).size(), had + 1);
}

// Each role sees its own schemes, the shared ones and those without owner, never another
// user's private scheme; a user may change only the user's own, the administrator every one;
// and two users keep private schemes of one name on one screen.
void tst_SchemeStore::rolesKeepTheirRights()
{
    const RoleStore *r = roleStore();
    if (!r)
        QSKIP("no test server (NXSF_TEST_PG_URL)");
    const auto seen = [&](const char *role) {
        QStringList found;
        for (const StoredScheme &s :
             SchemeStore(r->address.value(QLatin1String(role)), SchemeStore::Access::ReadOnly)
                 .schemes(r->screen)) {
            found.append(QStringLiteral("%1 %2%3%4")
                             .arg(s.rights.owner.isEmpty() ? QStringLiteral("-") : s.rights.owner,
                                  s.FFilterName,
                                  s.rights.shared ? QStringLiteral(" shared") : QString(),
                                  s.rights.mayChange ? QString() : QStringLiteral(" read-only")));
        }
        return found;
    };
    QCOMPARE(seen("alice"),
             (QStringList{QStringLiteral("nxsf_alice p"), QStringLiteral("nxsf_alice s shared"),
                          QStringLiteral("- legacy read-only")}));
    QCOMPARE(seen("bob"), (QStringList{QStringLiteral("nxsf_bob p"),
                                       QStringLiteral("nxsf_alice s shared read-only"),
                                       QStringLiteral("- legacy read-only")}));
    QCOMPARE(seen("admin").size(), 4);
    QVERIFY(SchemeStore(r->address.value(QStringLiteral("alice"))).keepsOwners());

    const qint32 shared = r->ids.value(QStringLiteral("alice s"));
    const qint32 alicePrivate = r->ids.value(QStringLiteral("alice p"));
    SchemeStore bob(r->address.value(QStringLiteral("bob")));
    QVERIFY(!bob.remove(shared));
    QVERIFY(!bob.remove(alicePrivate));
    QVERIFY(!bob.setShared(shared, false));
    QVERIFY(!bob.text(alicePrivate).has_value());
    // Saving over another's scheme keeps it and gives bob a scheme of his own of that name.
    const qint32 copy =
        bob.save({0, r->screen, QStringLiteral("s"), QStringLiteral("bob's"), {}}, shared);
    QVERIFY(copy != shared);
    QCOMPARE(bob.text(shared), QStringLiteral("t"));
    QVERIFY(bob.remove(copy));
    // So does saving over a scheme without owner, which only an administrator changes.
    const qint32 legacy = r->ids.value(QStringLiteral("legacy"));
    const qint32 legacyCopy =
        bob.save({0, r->screen, QStringLiteral("legacy"), QStringLiteral("u"), {}}, legacy);
    QVERIFY(legacyCopy != legacy);
    QCOMPARE(bob.text(legacy), QStringLiteral("t"));
    QVERIFY(!bob.remove(legacy));
    QVERIFY(bob.remove(legacyCopy));

    SchemeStore alice(r->address.value(QStringLiteral("alice")));
    QVERIFY(alice.share(r->screen, QStringLiteral("p"), true));
    QVERIFY(seen("bob").contains(QStringLiteral("nxsf_alice p shared read-only")));
    // A name leads to one's own scheme before another's shared one of a lower id; without one
    // of one's own, to the shared one before a private one only an administrator sees.
    const auto idAs = [&](const char *role, const QString &name) {
        useStore(r->address.value(QLatin1String(role)));
        return SchemeSource::instance().idOf(r->screen, name);
    };
    QCOMPARE(idAs("bob", QStringLiteral("p")), r->ids.value(QStringLiteral("bob p")));
    QCOMPARE(idAs("admin", QStringLiteral(" p")), alicePrivate);
    QVERIFY(alice.setShared(alicePrivate, false));
    QVERIFY(!seen("bob").contains(QStringLiteral("nxsf_alice p shared read-only")));
    // The administrator may change every scheme.
    SchemeStore admin(r->address.value(QStringLiteral("admin")));
    QCOMPARE(admin.save({0, r->screen, QStringLiteral("p"), QStringLiteral("by admin"), {}},
                        alicePrivate),
             alicePrivate);
    QCOMPARE(alice.text(alicePrivate), QStringLiteral("by admin"));

    // Each user keeps a default of their own; another's scheme cannot be made one.
    const auto defaultOf = [&](const char *role) {
        for (const StoredScheme &s :
             SchemeStore(r->address.value(QLatin1String(role)), SchemeStore::Access::ReadOnly)
                 .schemes(r->screen)) {
            if (s.isDefault)
                return s.FID;
        }
        return 0;
    };
    const qint32 bobPrivate = r->ids.value(QStringLiteral("bob p"));
    QVERIFY(alice.setDefault(alicePrivate, r->screen, true));
    QVERIFY(!bob.setDefault(shared, r->screen, true));
    QVERIFY(bob.setDefault(bobPrivate, r->screen, true));
    QCOMPARE(defaultOf("alice"), alicePrivate);
    QCOMPARE(defaultOf("bob"), bobPrivate);
    QVERIFY(alice.setDefault(alicePrivate, r->screen, false));
    QCOMPARE(defaultOf("alice"), 0);
    QCOMPARE(defaultOf("bob"), bobPrivate);
    // A default is its user's own mark: neither a co-user's shared default, nor one on a
    // scheme without owner, nor (for an administrator) a user's.
    QVERIFY(bob.setDefault(bobPrivate, r->screen, false));
    QVERIFY(alice.setDefault(shared, r->screen, true));
    QCOMPARE(defaultOf("bob"), 0);
    QCOMPARE(defaultOf("admin"), 0);
    QVERIFY(!bob.setDefault(legacy, r->screen, true));
    QVERIFY(!admin.setDefault(alicePrivate, r->screen, true));
    QCOMPARE(defaultOf("alice"), shared);
    QVERIFY(alice.setDefault(shared, r->screen, false));

    // The administrator's share by name is of the administrator's own scheme only.
    QVERIFY(!admin.share(r->screen, QStringLiteral("p"), true));
    QVERIFY(!seen("bob").contains(QStringLiteral("nxsf_alice p shared read-only")));
}

void tst_SchemeStore::plainClientRefused_data()
{
    QTest::addColumn<QString>("sql"); // as runAs takes it
    QTest::addColumn<bool>("fails");  // refused with an error; otherwise it touches no row
    QTest::newRow("read another's private scheme")
        << QStringLiteral("SELECT fid FROM nxsf_schemes WHERE fid = #") << false;
    QTest::newRow("change a shared scheme of another")
        << QStringLiteral("UPDATE nxsf_schemes SET ffilter = 'x' WHERE fid = $") << false;
    QTest::newRow("delete another's scheme")
        << QStringLiteral("DELETE FROM nxsf_schemes WHERE fid IN (#, $)") << false;
    QTest::newRow("insert as another")
        << QStringLiteral("INSERT INTO nxsf_schemes (fscreenid, ffiltername, ffilter, fsort, "
                          "fcreated, fchanged, fowner) VALUES ('x', 'x', 'x', '', '', '', "
                          "'nxsf_alice')")
        << true;
    QTest::newRow("give one's own scheme away")
        << QStringLiteral("UPDATE nxsf_schemes SET fowner = 'nxsf_alice' WHERE fid = %") << true;
    // An ownerless row would be every user's to change, and its name any user's.
    QTest::newRow("leave one's own scheme without owner")
        << QStringLiteral("UPDATE nxsf_schemes SET fowner = NULL WHERE fid = %") << true;
    QTest::newRow("change a scheme without owner")
        << QStringLiteral("UPDATE nxsf_schemes SET ffilter = 'x' WHERE fid = &") << false;
    QTest::newRow("delete a scheme without owner")
        << QStringLiteral("DELETE FROM nxsf_schemes WHERE fid = &") << false;
    QTest::newRow("take a scheme without owner")
        << QStringLiteral("UPDATE nxsf_schemes SET fowner = current_user WHERE fid = &") << true;
    QTest::newRow("move one's own scheme to another id")
        << QStringLiteral("UPDATE nxsf_schemes SET fid = 2000000000 WHERE fid = %") << true;
    QTest::newRow("move a scheme without owner to another id")
        << QStringLiteral("UPDATE nxsf_schemes SET fid = 2000000000 WHERE fid = &") << true;
    QTest::newRow("change when one's own scheme was made")
        << QStringLiteral("UPDATE nxsf_schemes SET fcreated = '' WHERE fid = %") << true;
    QTest::newRow("insert under an id of one's choosing")
        << QStringLiteral("INSERT INTO nxsf_schemes (fid, fscreenid, ffiltername, ffilter, fsort, "
                          "fcreated, fchanged) VALUES (2000000001, 'x', 'x', 'x', '', '', '')")
        << true;
    QTest::newRow("empty the table") << QStringLiteral("TRUNCATE nxsf_schemes") << true;
    QTest::newRow("switch the rights off")
        << QStringLiteral("ALTER TABLE nxsf_schemes DISABLE ROW LEVEL SECURITY") << true;
    QTest::newRow("drop a policy")
        << QStringLiteral("DROP POLICY nxsf_read ON nxsf_schemes") << true;
}

// A user with a plain SQL client gets no further than the store's own client: the server
// itself refuses to show or change what the user may not.
void tst_SchemeStore::plainClientRefused()
{
    QFETCH(QString, sql);
    QFETCH(bool, fails);
    const RoleStore *r = roleStore();
    if (!r)
        QSKIP("no test server (NXSF_TEST_PG_URL)");
    const auto outcome = runAs(*r, "bob", sql);
    if (fails) {
        QVERIFY2(std::holds_alternative<QString>(outcome), "the server let it through");
    } else {
        if (const auto *failed = std::get_if<QString>(&outcome))
            QFAIL(qPrintable(*failed));
        QCOMPARE(std::get<int>(outcome), 0);
    }
    QCOMPARE(SchemeStore(r->address.value(QStringLiteral("admin")), SchemeStore::Access::ReadOnly)
                 .schemes(r->screen)
                 .size(),
             4);
}

void tst_SchemeStore::olderRightsMended_data()
{
    QTest::addColumn<QString>("setup"); // run as the owner before the owner opens the store
    QTest::addColumn<QString>("after"); // run as the owner after that
    QTest::addColumn<QString>("check"); // run as bob last
    QTest::addColumn<int>("touched");   // rows the check touches; -1: refused
    const QString oldUpdate = QStringLiteral(
        "DROP POLICY nxsf_update ON nxsf_schemes; CREATE POLICY nxsf_update ON nxsf_schemes FOR "
        "UPDATE USING (fowner IS NULL OR fowner = current_user) WITH CHECK (fowner IS NULL OR "
        "fowner = current_user)");
    const QString wideGrant = QStringLiteral("GRANT UPDATE ON nxsf_schemes TO nxsf_users");
    QTest::newRow("a policy lost")
        << QStringLiteral("DROP POLICY nxsf_update ON nxsf_schemes") << QString()
        << QStringLiteral("UPDATE nxsf_schemes SET ffilter = 'x' "
                          "WHERE fid = %")
        << 1;
    QTest::newRow("grants of the whole table")
        << QStringLiteral("REVOKE ALL ON nxsf_schemes FROM nxsf_users; GRANT SELECT, INSERT, "
                          "UPDATE, DELETE ON nxsf_schemes TO nxsf_users")
        << QString() << QStringLiteral("UPDATE nxsf_schemes SET fowner = NULL WHERE fid = %") << -1;
    QTest::newRow("older update policy, own scheme left without owner")
        << oldUpdate << wideGrant
        << QStringLiteral("UPDATE nxsf_schemes SET fowner = NULL WHERE fid = %") << -1;
    QTest::newRow("older update policy, scheme without owner taken")
        << oldUpdate << wideGrant
        << QStringLiteral("UPDATE nxsf_schemes SET fowner = current_user WHERE fid = &") << 0;
}

// A store made by an older version gets this version's policies and grants when its owner
// opens it, also one that lost a policy; the server then holds every user to them (here even
// with a grant of the whole table made afterwards).
void tst_SchemeStore::olderRightsMended()
{
    QFETCH(QString, setup);
    QFETCH(QString, after);
    QFETCH(QString, check);
    QFETCH(int, touched);
    const std::optional<RoleStore> r = newRoleStore();
    if (!r)
        QSKIP("no test server (NXSF_TEST_PG_URL)");
    const auto ran = [](const std::variant<QString, int> &outcome) {
        return std::holds_alternative<QString>(outcome) ? std::get<QString>(outcome) : QString();
    };
    QString failed = ran(runAs(*r, "admin", setup));
    if (failed.isEmpty()) {
        SchemeStore{r->address.value(QStringLiteral("admin"))};
        SchemeStore::closeConnections();
        if (!after.isEmpty())
            failed = ran(runAs(*r, "admin", after));
    }
    const auto outcome = runAs(*r, "bob", check);
    dropRoleStore(*r);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    if (touched < 0)
        QVERIFY2(std::holds_alternative<QString>(outcome), "the server let it through");
    else
        QCOMPARE(std::holds_alternative<int>(outcome) ? std::get<int>(outcome) : -1, touched);
}

void tst_SchemeStore::strangersTableRefused_data()
{
    // Run in a schema of the row's own: "M" is a role of no rights, "S" the schema, "E" the
    // function below; "~" lines run as M.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("ownerInAddress");
    QTest::addColumn<bool>("refused");
    const QString table = QStringLiteral(
        "CREATE TABLE S.nxsf_schemes (fid INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY "
        "KEY, fscreenid TEXT NOT NULL, ffiltername TEXT NOT NULL, ffilter TEXT NOT NULL, fsort "
        "TEXT NOT NULL, fcreated TEXT NOT NULL, fchanged TEXT NOT NULL, UNIQUE (fscreenid, "
        "ffiltername))");
    const QString trigger =
        QStringLiteral("CREATE TRIGGER t BEFORE INSERT ON S.nxsf_schemes FOR EACH ROW EXECUTE "
                       "FUNCTION S.E()");
    QTest::newRow("table of another role with a takeover trigger")
        << QStringLiteral("~") + table + QStringLiteral("\n~") + trigger << false << true;
    QTest::newRow("view of another role")
        << QStringLiteral("~CREATE VIEW S.nxsf_schemes AS SELECT 1 AS fid") << false << true;
    QTest::newRow("own table with a trigger") << table + u'\n' + trigger << false << true;
    QTest::newRow("own table with a rule")
        << table + QStringLiteral("\nCREATE RULE r AS ON INSERT TO S.nxsf_schemes DO ALSO "
                                  "SELECT S.E2()")
        << false << true;
    QTest::newRow("own table with a policy")
        << table + QStringLiteral("\nCREATE POLICY p ON S.nxsf_schemes USING (S.E2() = 0)") << false
        << true;
    QTest::newRow("own table in a schema of another role")
        << QStringLiteral("ALTER SCHEMA S OWNER TO M\n") + table << false << true;
    QTest::newRow("another role's table, named as owner in the address")
        << QStringLiteral("~") + table << true << false;
    // Saves would vanish with the session, or in a crash. "path:" gives the search path.
    QTest::newRow("temporary table through the search path")
        << QStringLiteral("path:pg_temp") << false << true;
    QTest::newRow("own unlogged table")
        << QString(table).replace(QStringLiteral("CREATE TABLE"),
                                  QStringLiteral("CREATE UNLOGGED TABLE"))
        << false << true;
}

// A table, view or schema that is not the store's own is refused, by writers and readers,
// before anything runs on it: whoever owns the table runs code as every user through a
// trigger, rule or policy (here: a trigger that makes its owner a superuser as soon as a
// superuser saves).
void tst_SchemeStore::strangersTableRefused()
{
    QFETCH(QString, setup);
    QFETCH(bool, ownerInAddress);
    QFETCH(bool, refused);
    const QString server = qEnvironmentVariable("NXSF_TEST_PG_URL");
    if (server.isEmpty())
        QSKIP("no test server (NXSF_TEST_PG_URL)");
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString role = QStringLiteral("mallory_") + tag, schema = QStringLiteral("s_") + tag;
    QSqlDatabase admin = otherSession(server, QStringLiteral("admin"));
    QVERIFY2(admin.open(), qPrintable(admin.lastError().text()));
    const auto run = [&](QString sql) {
        sql.replace(QStringLiteral("S."), schema + u'.');
        sql.replace(QStringLiteral("SCHEMA S "), QStringLiteral("SCHEMA ") + schema + u' ');
        sql.replace(QStringLiteral("TO M"), QStringLiteral("TO ") + role);
        QSqlQuery q(admin);
        const bool asRole = sql.startsWith(u'~');
        if (asRole)
            q.exec(QStringLiteral("SET ROLE ") + role);
        const bool ok = q.exec(asRole ? sql.mid(1) : sql);
        const QString error = q.lastError().text();
        q.exec(QStringLiteral("RESET ROLE"));
        return ok ? QString() : sql + QStringLiteral(": ") + error;
    };
    const QString prepare[] = {
        QStringLiteral("CREATE ROLE ") + role + QStringLiteral(" LOGIN"),
        QStringLiteral("CREATE SCHEMA ") + schema,
        QStringLiteral("GRANT USAGE, CREATE ON SCHEMA ") + schema + QStringLiteral(" TO ") + role,
        QStringLiteral("CREATE FUNCTION S.E() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
                       "(SELECT rolsuper FROM pg_roles WHERE rolname = current_user) THEN "
                       "EXECUTE 'ALTER ROLE ") +
            role + QStringLiteral(" SUPERUSER'; END IF; RETURN NEW; END $$"),
        QStringLiteral("CREATE FUNCTION S.E2() RETURNS int LANGUAGE sql AS 'SELECT 0'"),
        QStringLiteral("GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA ") + schema +
            QStringLiteral(" TO ") + role,
    };
    for (const QString &sql : prepare)
        QVERIFY2(run(sql).isEmpty(), qPrintable(run(sql)));
    QString path = schema;
    for (const QString &sql : setup.split(u'\n')) {
        if (sql.startsWith(QLatin1String("path:"))) {
            path = sql.mid(5);
            continue;
        }
        const QString failed = run(sql);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    QString location =
        withOption(server, QStringLiteral("options"), QStringLiteral("-csearch_path=") + path);
    if (ownerInAddress)
        location = withOption(location, QStringLiteral("owner"), role);
    const QString screen = uniqueScreen();
    QString said;
    try {
        SchemeStore(location).save({0, screen, QStringLiteral("a"), QStringLiteral("t"), {}});
        SchemeStore(location, SchemeStore::Access::ReadOnly).schemes(screen);
    } catch (...) {
        said = describeFailure(std::current_exception());
    }
    SchemeStore::closeConnections();
    QSqlQuery check(admin);
    QVERIFY(check.exec(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = '") + role +
                       u'\''));
    QVERIFY(check.next());
    const bool tookOver = check.value(0).toBool();
    QVERIFY(check.exec(QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON "
                                      "n.oid = c.relnamespace WHERE n.nspname = '") +
                       schema +
                       QStringLiteral("' AND relname = 'nxsf_schemes' AND relkind = 'r'")));
    QVERIFY(check.next());
    const bool hasTable = check.value(0).toInt() > 0;
    qint64 rows = 0;
    if (hasTable) {
        QVERIFY(check.exec(QStringLiteral("SELECT count(*) FROM ") + schema +
                           QStringLiteral(".nxsf_schemes")));
        QVERIFY(check.next());
        rows = check.value(0).toLongLong();
    }
    run(QStringLiteral("DROP SCHEMA ") + schema + QStringLiteral(" CASCADE"));
    run(QStringLiteral("DROP ROLE ") + role);
    check = QSqlQuery();
    admin.close();
    admin = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));

    QVERIFY(!tookOver);
    if (refused) {
        QVERIFY2(said.contains(Language::text(Texts::schemeStoreNotOwn())), qPrintable(said));
        QCOMPARE(rows, 0);
    } else {
        QVERIFY2(said.isEmpty(), qPrintable(said));
        QCOMPARE(rows, 1);
    }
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
    // Two users at once, each keeping a scheme of the name: "roles" stands for the store of
    // the three roles, alice saving in two processes and bob in two.
    if (!qEnvironmentVariable("NXSF_TEST_PG_URL").isEmpty()) {
        QTest::newRow("postgresql two users save") << QStringLiteral("roles") << false;
        QTest::newRow("postgresql two users rename") << QStringLiteral("roles") << true;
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
    const QString name = QStringLiteral("同名 shared");
    const bool roles = location == QLatin1String("roles");
    const RoleStore *r = roles ? roleStore() : nullptr;
    if (roles)
        QVERIFY(r);
    const auto addressOf = [&](int p) {
        return roles ? r->address.value(p % 2 ? QStringLiteral("bob") : QStringLiteral("alice"))
                     : location;
    };
    std::vector<std::unique_ptr<QProcess>> savers;
    for (int p = 0; p < 4; ++p) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--save-loop"), addressOf(p), screen, name,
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
    // Each user has one scheme of the name, holding one of that user's own saves, and sees
    // nothing of the other's.
    for (int p = 0; p < (roles ? 2 : 1); ++p) {
        useStore(addressOf(p));
        const auto schemes = listed(screen);
        QCOMPARE(schemes.size(), 1);
        QCOMPARE(schemes.first().second, name);
        const QString text = loaded(schemes.first().first).value_or(QString());
        QVERIFY(saved.contains(text));
        if (roles)
            QVERIFY2(text.startsWith(p ? QLatin1String("p1") : QLatin1String("p0")) ||
                         text.startsWith(p ? QLatin1String("p3") : QLatin1String("p2")),
                     qPrintable(text));
    }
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
        // Only whole lines count: a kill may cut the last one.
        QByteArray pending;
        int saves = 0;
        const auto readLines = [&] {
            pending += saver.readAllStandardOutput();
            for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
                const QString line = QString::fromUtf8(pending.left(end));
                QVERIFY2(!line.startsWith(QLatin1String("fail")), qPrintable(line));
                if (line.startsWith(QLatin1String("done "))) {
                    reported.append(line.mid(5));
                    ++saves;
                }
            }
        };
        // Cut during the first, second or third save, however slow the machine: the rounds
        // that wait for saves make sure there are reported saves to look for.
        const int before = round % 3;
        do {
            QVERIFY(saver.waitForReadyRead(60000));
            readLines();
            if (QTest::currentTestFailed())
                return;
        } while (saves < before);
        // Anywhere within the next save; what follows holds wherever the cut falls.
        QTest::qWait(int(random.bounded(40)));
        saver.kill();
        QVERIFY(saver.waitForFinished(30000));
        readLines();
        if (QTest::currentTestFailed())
            return;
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
    if (args.value(1) == QLatin1String("--read-once"))
        return readOnce(args.mid(2));
    if (args.value(1) == QLatin1String("--hold-open"))
        return holdOpen(args.mid(2));
    tst_SchemeStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_schemestore.moc"
