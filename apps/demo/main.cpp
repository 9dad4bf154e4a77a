// SPDX-FileCopyrightText: 2026 NxSerialFilter developers
// SPDX-License-Identifier: MIT
// serialfilter-demo: a host application that filters a database of serial-number records
// through the component. With --walkthrough it works its own windows and checks the outcome.

#include "demotexts.h"
#include "lookupwindow.h"
#include "mainwindow.h"
#include "sampledatabase.h"
#include "walkthrough.h"
#include <NxSerialFilter/contextstore.h>
#include <NxSerialFilter/language.h>
#include <NxSerialFilter/nxalert.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLocale>
#include <QProgressDialog>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

#include <cstdlib>
#include <limits>
#include <memory>

using namespace NxSerialFilter;

namespace {

const QString connectionName = QStringLiteral("serialfilter-demo");
const QString languageKey = QStringLiteral("language");
constexpr int walkthroughLimitMs = 55000;

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setOrganizationName(QStringLiteral("NxSerialFilter"));
    QCoreApplication::setApplicationName(QStringLiteral("serialfilter-demo"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Filters a sample database of serial-number records with NxSerialFilter."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption walkthroughOption(
        QStringLiteral("walkthrough"),
        QStringLiteral("Work the windows without a user, check the results, exit 0 when all "
                       "agreed."));
    const QCommandLineOption dataOption(
        QStringLiteral("data"), QStringLiteral("Folder of the sample database and the schemes."),
        QStringLiteral("DIR"), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    QCommandLineOption screenshotsOption(
        QStringLiteral("screenshots"), QStringLiteral("Where the walkthrough writes screenshots."),
        QStringLiteral("DIR"));
    const QCommandLineOption databaseOption(
        QStringLiteral("database"),
        QStringLiteral("A PostgreSQL server (postgresql://user:password@host:port/database) to "
                       "keep the records on, made there once, instead of the SQLite file."),
        QStringLiteral("URL"));
    const QCommandLineOption recordsOption(
        QStringLiteral("records"),
        QStringLiteral("How many records the server holds (with --database)."), QStringLiteral("N"),
        QString::number(Demo::SampleDatabase::defaultRecordCount));
    const QCommandLineOption userOption(
        QStringLiteral("user"),
        QStringLiteral("Who runs the filters: the name the value 当前用户 (current user) stands "
                       "for. The login name by default."),
        QStringLiteral("NAME"));
    const QCommandLineOption prepareOption(
        QStringLiteral("prepare-only"),
        QStringLiteral("Create the database and the JSON descriptions, then exit."));
    {
        // The help must print where no display is: QApplication would abort without one.
        QCoreApplication probe(argc, argv);
        screenshotsOption.setDefaultValue(QDir(QCoreApplication::applicationDirPath())
                                              .absoluteFilePath(QStringLiteral("../screenshots")));
        parser.addOptions({walkthroughOption, dataOption, screenshotsOption, databaseOption,
                           recordsOption, userOption, prepareOption});
        // Errors wait for QApplication, which takes out its own options (-platform) first.
        parser.parse(QCoreApplication::arguments());
        if (parser.isSet(helpOption))
            parser.showHelp(0);
        if (parser.isSet(QStringLiteral("help-all")))
            parser.process(probe); // prints the help with Qt's own options and exits
    }

    QApplication app(argc, argv);
    parser.process(app);

    const bool walkthrough = parser.isSet(walkthroughOption);
    const bool interactive = !walkthrough && !parser.isSet(prepareOption);
    const QString dataFolder = QDir(parser.value(dataOption)).absolutePath();
    QTextStream out(stdout);

    if (walkthrough) {
        // A stuck modal loop must not hold a CI job forever.
        QTimer::singleShot(walkthroughLimitMs, [] {
            QTextStream(stdout) << "walkthrough: FAILED, not finished within "
                                << walkthroughLimitMs / 1000 << " s\n";
            std::_Exit(2);
        });
    }

    // The language the user chose last time, filed before the database is prepared so that its
    // progress speaks it too; at the first start the system's, Chinese or else English. The
    // walkthrough neither reads nor changes it.
    QSettings settings;
    const QString chosen = settings.value(languageKey).toString();
    const bool english = chosen.isEmpty() ? QLocale::system().language() != QLocale::Chinese
                                          : chosen == QLatin1String("en");
    const QString language = interactive && english ? QStringLiteral("en") : QStringLiteral("chs");
    ContextStore::setPropsString(Demo::propsString(language, dataFolder));

    Demo::SampleDatabase database(dataFolder);
    const QString server = parser.value(databaseOption);
    bool ready = false;
    bool recordsOk = false;
    const qint64 records = parser.value(recordsOption).toLongLong(&recordsOk);
    if (!recordsOk || records < 1 || records > std::numeric_limits<int>::max()) {
        QTextStream(stderr) << "--records: a number from 1 is needed\n";
        return 1;
    }
    // The records are made once; the progress shows while they are.
    std::unique_ptr<QProgressDialog> progressDialog;
    Demo::SampleDatabase::Progress progress;
    if (interactive) {
        progressDialog = std::make_unique<QProgressDialog>();
        QProgressDialog &bar = *progressDialog;
        bar.setWindowTitle(Language::text(Demo::Texts::windowTitle()));
        bar.setCancelButton(nullptr);
        bar.setWindowModality(Qt::ApplicationModal);
        bar.setMinimumDuration(200);
        // The indexes are built after the last record: stay open until ensure() returns.
        bar.setAutoClose(false);
        bar.setAutoReset(false);
        progress = [&bar](int done, int total) {
            bar.setMaximum(total);
            bar.setLabelText(Language::text(Demo::Texts::generating()) +
                             QStringLiteral("%1 / %2").arg(done).arg(total));
            bar.setValue(done);
        };
    } else {
        progress = [](int done, int total) {
            // A line per tenth keeps a CI log short.
            if (total > 0 && (done == 0 || done * 10LL / total != (done - 1) * 10LL / total))
                QTextStream(stderr)
                    << "generating the database: " << done << " / " << total << " records\n";
        };
    }
    QString failure;
    if (server.isEmpty()) {
        ready = database.ensure(Demo::SampleDatabase::defaultRecordCount, progress);
        failure = database.error();
    } else {
        QSqlDatabase db = Demo::openServer(connectionName, server);
        Demo::SiteDatabase site(db);
        ready = db.isOpen() && site.ensure(records, progress);
        failure = db.isOpen() ? site.error() : db.lastError().text();
    }
    progressDialog.reset();
    if (!ready) {
        const QString message = Language::text(Demo::Texts::databaseFailed()) + failure;
        if (!interactive)
            QTextStream(stderr) << message << '\n';
        else
            nxAlert::ShowAlert(message, nxAlert::Warning);
        return 1;
    }
    if (server.isEmpty())
        out << "database: " << database.path() << " ("
            << (database.generated()
                    ? QStringLiteral("generated in %1 ms").arg(database.generationMs())
                    : QStringLiteral("reused"))
            << ")\n";
    else
        out << "database: " << QUrl(server).toDisplayString(QUrl::RemovePassword) << '\n';
    out.flush();
    if (parser.isSet(prepareOption))
        return 0;

    if (server.isEmpty())
        database.open(connectionName);
    Demo::registerLookupWindow(connectionName);

    Demo::MainWindow window(connectionName, dataFolder, language);
    // Each filter dialog opens at the size the user last gave it on that list; a walkthrough
    // leaves the user's settings alone.
    if (interactive) {
        window.filterFor(window.serialScreen()).setRememberDialogSize(true);
        window.filterFor(window.itemScreen()).setRememberDialogSize(true);
    }
    // Whoever runs the demo is the current user of its conditions: one shared scheme serves all.
    const QString user = parser.isSet(userOption)
                             ? parser.value(userOption)
                             : qEnvironmentVariable("USER", QStringLiteral("demo"));
    window.filterFor(window.serialScreen()).setCurrentUser(user);
    window.filterFor(window.itemScreen()).setCurrentUser(user);
    // A user refining a filter starts from the one in force.
    window.filterFor(window.serialScreen()).setReopenWithLastCondition(true);
    window.filterFor(window.itemScreen()).setReopenWithLastCondition(true);
    if (!walkthrough) {
        QObject::connect(
            &window, &Demo::MainWindow::languageChosen, &window,
            [&settings](const QString &code) { settings.setValue(languageKey, code); });
        window.show();
        return app.exec();
    }
    Demo::Walkthrough script(window, connectionName, parser.value(screenshotsOption));
    QTimer::singleShot(0, &app, [&] { QApplication::exit(script.run()); });
    return app.exec();
}
