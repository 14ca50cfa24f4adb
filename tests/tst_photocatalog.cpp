// The photo catalogue on both engines, and the server's faults against a real,
// private PostgreSQL server: scripts/test.sh starts it, names it in
// KESTRIN_TEST_PGURI and gives its control (pg_ctl as the server's user) in
// KESTRIN_TEST_PGCTL. Without them the server rows are skipped.
#include "core/commands/commandids.h"
#include "core/commands/commandtable.h"
#include "core/host/hostdialogs.h"
#include "core/host/photocatalog.h"
#include "core/output/photoregistration.h"
#include "testutils.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>

using namespace testutils;

// Skips a test without a server; with one, the test starts without photo tables.
#define REQUIRE_SERVER()                                                                           \
    if (serverUri().isEmpty())                                                                     \
        QSKIP("no server: see scripts/test.sh");                                                   \
    QVERIFY(execOn(serverUri(), "SET client_min_messages = warning;"                               \
                                "DROP TABLE IF EXISTS photos, photo_schema"))

namespace {

QString serverUri() { return qEnvironmentVariable("KESTRIN_TEST_PGURI"); }

// "stop -m fast" drops every connection at once, as a crashed server would.
bool controlServer(const QStringList& args)
{
    QProcess ctl;
    ctl.start(qEnvironmentVariable("KESTRIN_TEST_PGCTL"), args);
    return ctl.waitForFinished(60000) && ctl.exitCode() == 0;
}

// Runs one statement on the records at `location` past the catalogue.
bool execOn(const QString& location, const QString& sql)
{
    bool done = false;
    {
        const QUrl url(location);
        const bool server = PhotoCatalog::isServerLocation(location);
        QSqlDatabase db = QSqlDatabase::addDatabase(server ? "QPSQL" : "QSQLITE", "raw");
        db.setHostName(url.host());
        db.setPort(url.port());
        db.setUserName(url.userName());
        db.setPassword(url.password());
        db.setDatabaseName(server ? url.path().mid(1) : location);
        done = db.open() && QSqlQuery(db).exec(sql);
    }
    QSqlDatabase::removeDatabase("raw");
    return done;
}

bool writePicture(const QString& path) { return QImage(7, 5, QImage::Format_RGB32).save(path); }

QStringList storeFiles(const IsolatedHost& host)
{
    QStringList files;
    QDirIterator it(host.path("store"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace

class TestPhotoCatalog : public QObject {
    Q_OBJECT

private slots:
    void records_data()
    {
        QTest::addColumn<int>("unused"); // the row's tag names the engine
        QTest::newRow("sqlite") << 0;
        QTest::newRow("postgresql") << 0;
    }
    void records()
    {
        const bool server = QTest::currentDataTag() != QLatin1String("sqlite");
        if (server) {
            REQUIRE_SERVER();
        }
        IsolatedHost host;
        const QString db = server ? serverUri() : host.path("photos.db");
        PhotoCatalog catalog;
        QCOMPARE(catalog.open(PhotoCatalog::ReadWrite, db), 0);
        const QString dir = host.path("患者 7/");
        const qint64 first = catalog.addPhoto(dir + "smile.v2.jpg", 0x21, "P-7");
        const qint64 second = catalog.addPhoto(dir + "smile.v2.png", 0x04, QString());
        QVERIFY(first > 0 && second > first);
        // The newest record of a folder and stem wins, whatever the extension.
        QCOMPARE(catalog.findPhoto("患者 7", "smile.v2"), 0);
        QCOMPARE(int(catalog.orientationFlags()), 0x04);
        QCOMPARE(catalog.current().patientId, QString());
        QVERIFY(catalog.setFlags("患者 7", "smile.v2", 0x02));
        QCOMPARE(catalog.findPath(dir + "smile.v2.jpg"), first);
        QVERIFY(catalog.removePhoto(second));
        // A copy of a record already there is recognised, not repeated.
        const PhotoCatalog::Record kept = catalog.list().value(0);
        QCOMPARE(catalog.copyRecord(kept), first);
        catalog.close();

        PhotoCatalog reader;
        QCOMPARE(reader.open(PhotoCatalog::ReadOnly, db), 0);
        const QVector<PhotoCatalog::Record> records = reader.list();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0].path, dir + "smile.v2.jpg");
        QCOMPARE(int(records[0].flags), 0x02);
        QCOMPARE(records[0].patientId, QString("P-7"));
        reader.close();
        // A database stamped by a later version is refused by both modes.
        QVERIFY(execOn(db, "UPDATE photo_schema SET version = 2"));
        for (int mode : { PhotoCatalog::ReadWrite, PhotoCatalog::ReadOnly }) {
            QCOMPARE(catalog.open(mode, db), 1);
            QCOMPARE(catalog.lastErrorKind(), SecureFile::Damaged);
        }
    }

    void locations_data()
    {
        columns<QString, bool, QString>({ "location", "server", "shown" });
        QTest::newRow("file") << "/srv/db/photos.db" << false << "/srv/db/photos.db";
        QTest::newRow("password") << "postgresql://dr:s3cret@db.local:5433/photos" << true
                                  << "postgresql://dr:***@db.local:5433/photos";
        QTest::newRow("@ in password")
            << "postgres://dr:a@b/c@db/photos" << true << "postgres://dr:***@db/photos";
        QTest::newRow("socket") << "PostgreSQL://dr:pw@/photos?host=/run/postgresql" << true
                                << "PostgreSQL://dr:***@/photos?host=/run/postgresql";
    }
    void locations()
    {
        QFETCH(QString, location);
        QTEST(PhotoCatalog::isServerLocation(location), "server");
        QTEST(PhotoCatalog::displayLocation(location), "shown");
    }

    // Every failure names the server without its password, quickly.
    void connectionFaults_data()
    {
        columns<QString, bool>({ "change", "opens" });
        QTest::newRow("pgpass") << "pgpass" << true;
        QTest::newRow("wrong password") << "password" << false;
        QTest::newRow("unknown database") << "database" << false;
        QTest::newRow("nobody listening") << "port" << false;
    }
    void connectionFaults()
    {
        QFETCH(QString, change);
        QFETCH(bool, opens);
        REQUIRE_SERVER();
        IsolatedHost host;
        QUrl url(serverUri());
        const QString password = url.password();
        if (change == "pgpass") {
            const QStringList fields { url.host(), QString::number(url.port()), "*", url.userName(),
                password };
            writeBytes(host.path("pgpass"), fields.join(':').toUtf8());
            QFile::setPermissions(host.path("pgpass"), QFile::ReadOwner | QFile::WriteOwner);
            qputenv("PGPASSFILE", host.path("pgpass").toLocal8Bit());
            url.setPassword({});
        }
        url.setPassword(change == "password" ? "not-" + password : url.password());
        url.setPath(change == "database" ? "/no_such_db" : url.path());
        url.setPort(change == "port" ? 1 : url.port());
        QElapsedTimer timer;
        timer.start();
        PhotoCatalog catalog;
        QCOMPARE(catalog.open(PhotoCatalog::ReadWrite, url.toString()) == 0, opens);
        qunsetenv("PGPASSFILE");
        QVERIFY(timer.elapsed() < 5000);
        QCOMPARE(PhotoCatalog::unavailableReason().isEmpty(), opens);
        QCOMPARE(catalog.lastErrorIsConnection(), !opens);
        for (const QString& text : { catalog.lastError(), PhotoCatalog::unavailableReason() }) {
            QVERIFY(!text.contains(password));
            QVERIFY(opens || text.contains(url.host()));
        }
    }

    // The server stopped before the registration, or while the picture is
    // written, or the host not told of it: a clear message, and neither a file
    // nor a record left behind.
    void serverFaults_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::newRow("down") << int(PhotoRegistration::DatabaseFailed);
        QTest::newRow("lost") << int(PhotoRegistration::DatabaseFailed);
        QTest::newRow("marker") << int(PhotoRegistration::MarkerFailed);
    }
    void serverFaults()
    {
        const QString fault = QTest::currentDataTag();
        const bool server = fault != "marker";
        REQUIRE_SERVER();
        IsolatedHost host;
        qputenv("MOLVEX_PHOTODB", serverUri().toUtf8());
        QCOMPARE(HostDialogs::writeMarker("PatientID.TMP", "P-9"), SecureFile::NoError);
        if (fault == "down")
            QVERIFY(controlServer({ "stop", "-m", "fast" }));
        // A temporary folder others may write gets no marker.
        const PhotoRegistration::Result result
            = PhotoRegistration::registerPicture([&](const QString& path) {
                  return writePicture(path)
                      && (fault != "lost" || controlServer({ "stop", "-m", "fast" }))
                      && (server || chmod(qPrintable(HostDialogs::tempFolder()), 0777) == 0);
              });
        const QString reason = PhotoCatalog::unavailableReason();
        const CommandState rule = CommandTable::evaluate(Cmd::RegisterPhoto, Workspace(),
            { false, true, true, true, PhotoCatalog::unavailableReason() });
        QVERIFY(!server || controlServer({ "start" }));

        QTEST(int(result.outcome), "outcome");
        const QString shown = PhotoCatalog::displayLocation(serverUri());
        QCOMPARE(result.message.contains(shown), server);
        QCOMPARE(reason.contains(shown), server);
        QCOMPARE(rule.enabled, !server);
        QCOMPARE(rule.toolTip, reason);
        QCOMPARE(storeFiles(host), QStringList());
        PhotoCatalog after;
        QCOMPARE(after.open(PhotoCatalog::ReadWrite), 0);
        QCOMPARE(after.list().size(), 0);
        QVERIFY(PhotoCatalog::unavailableReason().isEmpty());
    }

    // Two workstations registering at the same moment lose nothing, and each
    // sees the other's records.
    void concurrentWorkstations()
    {
        REQUIRE_SERVER();
        IsolatedHost host;
        qputenv("MOLVEX_PHOTODB", serverUri().toUtf8());
        QCOMPARE(HostDialogs::writeMarker("PatientID.TMP", "P-2"), SecureFile::NoError);
        QProcess chairs[2];
        for (QProcess& chair : chairs)
            chair.start(QCoreApplication::applicationFilePath(), { "--register", "25" });
        for (QProcess& chair : chairs) {
            QVERIFY(chair.waitForFinished(120000));
            QCOMPARE(chair.exitCode(), 0);
        }
        QProcess list;
        list.start(programPath("molvex-photodb"), { "list" });
        QVERIFY(list.waitForFinished(30000));
        QStringList paths;
        for (const QByteArray& line : list.readAllStandardOutput().trimmed().split('\n'))
            paths << QString::fromUtf8(line.split('\t').value(4));
        paths.removeDuplicates();
        QCOMPARE(paths.size(), 50);
        QCOMPARE(storeFiles(host).size(), 50);
        for (const QString& path : paths)
            QVERIFY(QFileInfo(path).size() > 0);
    }

    // A practice moves its history to the server and back; a repeated move adds
    // nothing.
    void migrate_data()
    {
        QTest::addColumn<bool>("toServer");
        QTest::newRow("to server") << true;
        QTest::newRow("back") << false;
    }
    void migrate()
    {
        QFETCH(bool, toServer);
        REQUIRE_SERVER();
        IsolatedHost host;
        const QString from = toServer ? host.path("old.db") : serverUri();
        const QString to = toServer ? serverUri() : host.path("new.db");
        PhotoCatalog source;
        QCOMPARE(source.open(PhotoCatalog::ReadWrite, from), 0);
        for (int i = 0; i < 3; ++i)
            QVERIFY(source.addPhoto(host.path(QString("p/%1.jpg").arg(i)), uchar(i), "P") > 0);
        const QVector<PhotoCatalog::Record> before = source.list();
        source.close();
        for (int run = 0; run < 2; ++run) {
            QProcess tool;
            tool.start(programPath("molvex-photodb"), { "migrate", from, to });
            QVERIFY(tool.waitForFinished(30000));
            QCOMPARE(tool.exitCode(), 0);
            QVERIFY(!tool.readAllStandardError().contains(QUrl(serverUri()).password().toUtf8()));
        }
        PhotoCatalog target;
        QCOMPARE(target.open(PhotoCatalog::ReadOnly, to), 0);
        const QVector<PhotoCatalog::Record> after = target.list();
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i) {
            QCOMPARE(after[i].path, before[i].path);
            QCOMPARE(after[i].flags, before[i].flags);
            QCOMPARE(after[i].added, before[i].added);
        }
    }
};

// With "--register N" this program is a workstation registering N pictures.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--register") == 0) {
        for (int i = atoi(argv[2]); i > 0; --i)
            if (!PhotoRegistration::registerPicture(writePicture).ok())
                return 1;
        return 0;
    }
    TestPhotoCatalog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_photocatalog.moc"
