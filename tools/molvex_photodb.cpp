// molvex-photodb: the practice's command-line window onto the photo records and
// the current patient marker, sharing Kestrin's environment variables.
#include "core/host/hostdialogs.h"
#include "core/host/photocatalog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

int fail(const QString& message)
{
    QTextStream err(stderr);
    err << "molvex-photodb: " << message << Qt::endl;
    return 1;
}

int usage()
{
    QTextStream err(stderr);
    err << "usage: molvex-photodb list\n"
           "       molvex-photodb add PHOTO [--flags N] [--patient ID]\n"
           "       molvex-photodb set-flags PHOTO N\n"
           "       molvex-photodb set-patient ID\n"
           "       molvex-photodb clear-patient\n"
           "       molvex-photodb migrate FROM TO\n"
           "N is decimal or 0x hex (0x10 flip vertical, 0x20 flip horizontal,\n"
           "0x01 turn 90, 0x02 turn 180, 0x04 turn 270).\n"
           "A database is a SQLite file or postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME.\n"
           "migrate copies every record of FROM into TO; records already there are kept once.\n"
           "Environment: MOLVEX_PHOTODB (database), MOLVEX_TEMP (temporary folder).\n";
    return 2;
}

bool parseFlags(const QString& text, unsigned char* flags)
{
    bool ok = false;
    const uint value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
        ? text.mid(2).toUInt(&ok, 16)
        : text.toUInt(&ok, 10);
    if (!ok || value > 0xFF)
        return false;
    *flags = static_cast<unsigned char>(value);
    return true;
}

int listPhotos()
{
    PhotoCatalog catalog;
    if (catalog.open(PhotoCatalog::ReadOnly) != 0) {
        const QString location = PhotoCatalog::databasePath();
        if (!PhotoCatalog::isServerLocation(location) && !QFileInfo::exists(location))
            return 0; // no database yet: nothing registered
        return fail(QStringLiteral("cannot read %1: %2")
                        .arg(PhotoCatalog::displayLocation(location), catalog.lastError()));
    }
    for (const PhotoCatalog::Record& r : catalog.list()) {
        out() << r.id << '\t' << QStringLiteral("0x%1").arg(int(r.flags), 2, 16, QLatin1Char('0'))
              << '\t' << (r.patientId.isEmpty() ? QStringLiteral("-") : r.patientId) << '\t'
              << r.added.toString(Qt::ISODate) << '\t' << r.path << '\n';
    }
    out().flush();
    return 0;
}

int addPhoto(const QStringList& args)
{
    if (args.isEmpty())
        return usage();
    const QString photo = args.at(0);
    unsigned char flags = 0;
    QString patient;
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--flags") && i + 1 < args.size()) {
            if (!parseFlags(args.at(++i), &flags))
                return fail(QStringLiteral("bad flags '%1'").arg(args.at(i)));
        } else if (args.at(i) == QLatin1String("--patient") && i + 1 < args.size()) {
            patient = args.at(++i);
        } else {
            return usage();
        }
    }
    if (!QFileInfo(photo).isFile())
        return fail(QStringLiteral("no such file: %1").arg(photo));
    PhotoCatalog catalog;
    if (catalog.open(PhotoCatalog::ReadWrite) != 0)
        return fail(QStringLiteral("cannot open %1: %2")
                        .arg(PhotoCatalog::displayLocation(PhotoCatalog::databasePath()),
                            catalog.lastError()));
    const qint64 id = catalog.addPhoto(photo, flags, patient);
    if (id < 0)
        return fail(QStringLiteral("cannot add %1: %2").arg(photo, catalog.lastError()));
    out() << id << Qt::endl;
    return 0;
}

int setFlags(const QStringList& args)
{
    unsigned char flags = 0;
    if (args.size() != 2)
        return usage();
    if (!parseFlags(args.at(1), &flags))
        return fail(QStringLiteral("bad flags '%1'").arg(args.at(1)));
    PhotoCatalog catalog;
    if (catalog.open(PhotoCatalog::ReadWrite) != 0)
        return fail(QStringLiteral("cannot open %1: %2")
                        .arg(PhotoCatalog::displayLocation(PhotoCatalog::databasePath()),
                            catalog.lastError()));
    const QString path = args.at(0);
    if (!catalog.setFlags(PhotoCatalog::folderNameOf(QFileInfo(path).absoluteFilePath()),
            PhotoCatalog::fileStemOf(path), flags))
        return fail(QStringLiteral("no record for %1").arg(path));
    return 0;
}

int setPatient(const QStringList& args)
{
    if (args.size() != 1 || args.at(0).isEmpty())
        return usage();
    const QString problem = HostDialogs::tempFolderProblem();
    if (!problem.isEmpty())
        return fail(problem);
    // A new file renamed over the name: whatever another user planted there is
    // replaced, never written through.
    if (HostDialogs::writeMarker(QStringLiteral("PatientID.TMP"), args.at(0).toUtf8())
        != SecureFile::NoError)
        return fail(QStringLiteral("cannot write %1PatientID.TMP").arg(HostDialogs::tempFolder()));
    return 0;
}

int clearPatient()
{
    const QString problem = HostDialogs::tempFolderProblem();
    if (!problem.isEmpty())
        return fail(problem);
    // Removing a name never follows a link.
    QFile file(HostDialogs::tempFolder() + QStringLiteral("PatientID.TMP"));
    if (QFileInfo(file.fileName()).isSymLink() || file.exists()) {
        if (!file.remove())
            return fail(
                QStringLiteral("cannot remove %1: %2").arg(file.fileName(), file.errorString()));
    }
    return 0;
}

// Copies record by record, each in its own transaction: a copy cut short is
// finished by running it again, as records already copied are recognised.
int migrate(const QStringList& args)
{
    if (args.size() != 2)
        return usage();
    PhotoCatalog from;
    PhotoCatalog to;
    if (from.open(PhotoCatalog::ReadOnly, args.at(0)) != 0)
        return fail(QStringLiteral("cannot read %1: %2")
                        .arg(PhotoCatalog::displayLocation(args.at(0)), from.lastError()));
    if (to.open(PhotoCatalog::ReadWrite, args.at(1)) != 0)
        return fail(QStringLiteral("cannot open %1: %2")
                        .arg(PhotoCatalog::displayLocation(args.at(1)), to.lastError()));
    const QVector<PhotoCatalog::Record> records = from.list();
    for (const PhotoCatalog::Record& record : records) {
        if (to.copyRecord(record) < 0)
            return fail(QStringLiteral("cannot copy record %1 (%2): %3")
                            .arg(record.id)
                            .arg(record.path, to.lastError()));
    }
    out() << records.size() << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    if (command == QLatin1String("list") && args.isEmpty())
        return listPhotos();
    if (command == QLatin1String("add"))
        return addPhoto(args);
    if (command == QLatin1String("set-flags"))
        return setFlags(args);
    if (command == QLatin1String("set-patient"))
        return setPatient(args);
    if (command == QLatin1String("clear-patient") && args.isEmpty())
        return clearPatient();
    if (command == QLatin1String("migrate"))
        return migrate(args);
    return usage();
}
