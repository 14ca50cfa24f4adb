// The practice's photo records: which folder and file stem a photograph has, its
// orientation flags, the patient it belongs to and when it was added. They live in
// a SQLite file of one workstation or, for a practice whose workstations share
// them, on a PostgreSQL server; the same SQL serves both. Kestrin only looks
// records up; the molvex-photodb tool and picture registration also write them.
#pragma once

#include "core/host/securefile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

class QSqlError;

class PhotoCatalog {
public:
    enum OpenMode { ReadOnly = 0, ReadWrite = 1 };

    struct Record {
        qint64 id = 0;
        QString folderName;
        QString fileStem;
        QString path;
        unsigned char flags = 0;
        QString patientId;
        QDateTime added;
    };

    PhotoCatalog();
    ~PhotoCatalog();
    PhotoCatalog(const PhotoCatalog&) = delete;
    PhotoCatalog& operator=(const PhotoCatalog&) = delete;

    // The schema this code reads and writes, stamped into every database it
    // creates; a database stamped with a later one is refused, not misread.
    static constexpr int SchemaVersion = 1;

    // Where the records live: $MOLVEX_PHOTODB when set, else "PHOTODB" in the INI's
    // "DB_DIR" section, else ~/.local/share/Molvex/photos.db. Either a file path
    // or a server URI, postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME, whose
    // query may name a socket folder (?host=/run/postgresql).
    static QString databasePath();
    static bool isServerLocation(const QString& location);
    // The location as it may be shown or logged: a URI's password masked.
    static QString displayLocation(const QString& location);
    // Empty while the last attempt to reach the database server worked, else a
    // Japanese sentence saying that it cannot be reached and why.
    static QString unavailableReason();

    // 0 on success. ReadOnly fails when the database is missing, damaged or not a
    // photo database; ReadWrite creates it (and its folder, privately) when
    // missing. A FIFO, device or folder at the path is refused before it is
    // opened, and a database holding anything but the photo records is refused
    // and left as it is. A locked database is waited for a few seconds; a server
    // that does not answer, for a few seconds too.
    int open(int mode);
    int open(int mode, const QString& location);
    // 0 when a record with this folder name and file stem exists; it then becomes
    // the current record. Strings are UTF-8 (the "narrow" form of the path).
    int findPhoto(const QByteArray& folderName, const QByteArray& fileStem);
    // Orientation flag byte of the current record; 0 without one.
    unsigned char orientationFlags() const { return m_current.flags; }
    const Record& current() const { return m_current; }
    void close();

    // Writing, for the practice tool and registration; all need ReadWrite.
    // Returns the new record's id, or -1. The record is added in one transaction.
    qint64 addPhoto(const QString& path, unsigned char flags, const QString& patientId);
    // A copy of `record` under a new id, keeping its time added; when a record of
    // the same path and time is already there, that one's id (so a copy can be
    // repeated). -1 on failure.
    qint64 copyRecord(const Record& record);
    bool removePhoto(qint64 id);
    // Id of the newest record whose stored path is exactly `path`, or -1.
    qint64 findPath(const QString& path) const;
    // Sets the flags of every record for this folder name and stem; false when none.
    bool setFlags(const QString& folderName, const QString& fileStem, unsigned char flags);
    QVector<Record> list() const;
    QString lastError() const { return m_error; }
    // What kind of failure the last error was: Locked, Damaged (also a foreign
    // database), NoSpace, NoPermission, NotRegular or OtherError.
    SecureFile::Error lastErrorKind() const { return m_errorKind; }
    // The last failure was the server: down, lost, or refusing the login.
    bool lastErrorIsConnection() const { return m_connectionFailed; }
    // The last add lost the server while committing: the record may be there.
    bool lastCommitUncertain() const { return m_commitUncertain; }

    // Keys of a photograph's record, derived from its path: the name of the folder
    // that directly holds the file, and the file name without its last extension.
    static QString folderNameOf(const QString& path);
    static QString fileStemOf(const QString& path);

private:
    bool openFile(int mode);
    bool openServer();
    bool reuseConnection();
    bool ensureSchema(bool readOnly);
    bool fail(const QSqlError& error);
    bool failConnection(const QString& detail);
    bool beginWrite();
    qint64 insert(const Record& record);

    QString m_connection;
    bool m_open = false;
    bool m_server = false;
    bool m_connectionFailed = false;
    bool m_commitUncertain = false;
    QString m_location; // as given; holds a password, never shown
    Record m_current;
    QString m_error;
    SecureFile::Error m_errorKind = SecureFile::NoError;
};
