// Case "register": one composite (a 2 400 x 1 600 JPEG) registered for a patient,
// all of it: picture written and synced, record added, marker written. Against
// a SQLite file and against the PostgreSQL server named by the argument or
// $KESTRIN_TEST_PGURI (scripts/test.sh starts a private one); the ratio is the
// server's time over SQLite's.
#include "bench/benchutil.h"

#include "core/host/hostdialogs.h"
#include "core/host/photocatalog.h"
#include "core/output/photoregistration.h"

#include <QImage>
#include <QTemporaryDir>

#include <vector>

namespace {

using bench::figure;
using bench::out;

constexpr double Goal = 2.0; // server time / SQLite time

// Median milliseconds of one registration, and of the record alone, at `location`.
std::pair<double, double> registrationMs(const QString& location, const QImage& composite)
{
    QTemporaryDir dir;
    qputenv("MOLVEX_PHOTODB", location.toUtf8());
    qputenv("MOLVEX_PHOTOSTORE", (dir.path() + "/store").toLocal8Bit());
    qputenv("MOLVEX_TEMP", (dir.path() + "/temp/").toLocal8Bit());
    QDir(dir.path()).mkpath("temp");
    HostDialogs::writeMarker(QStringLiteral("PatientID.TMP"), "BENCH-1");
    const auto save = [&](const QString& path) { return composite.save(path, "JPEG", 90); };
    PhotoRegistration::registerPicture(save); // schema and folders made outside the timing
    const double whole = bench::medianMs(9, [&] { PhotoRegistration::registerPicture(save); });
    const double record = bench::medianMs(9, [&] {
        PhotoCatalog catalog;
        if (catalog.open(PhotoCatalog::ReadWrite) == 0)
            catalog.addPhoto(dir.path() + "/record.jpg", 0, QStringLiteral("BENCH-1"));
    });
    return { whole, record };
}

} // namespace

int benchRegister(const QStringList& args)
{
    const QString server
        = args.size() > 2 ? args.at(2) : qEnvironmentVariable("KESTRIN_TEST_PGURI");
    if (!PhotoCatalog::isServerLocation(server)) {
        QTextStream(stderr)
            << "usage: kestrin-bench register postgresql://USER:PASSWORD@HOST:PORT/DB\n";
        return 2;
    }
    QImage composite(2400, 1600, QImage::Format_RGB32);
    for (int y = 0; y < composite.height(); ++y)
        for (int x = 0; x < composite.width(); ++x)
            composite.setPixel(x, y, qRgb(x / 10 & 0xFF, y / 7 & 0xFF, (x ^ y) & 0xFF));
    QTemporaryDir dir;
    const auto file = registrationMs(dir.path() + "/photos.db", composite);
    const auto onServer = registrationMs(server, composite);
    figure("register_sqlite", file.first, "ms");
    figure("register_postgresql", onServer.first, "ms");
    figure("record_sqlite", file.second, "ms");
    figure("record_postgresql", onServer.second, "ms (catalogue opened, one record added)");
    figure("register_ratio", onServer.first / file.first, QStringLiteral("x (goal %1)").arg(Goal));
    bench::ratio(onServer.first / file.first / Goal);
    return 0;
}
