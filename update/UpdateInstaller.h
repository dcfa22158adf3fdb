#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class InstallJournal;

// Installs a verified update archive over the program's folder without ever
// leaving the user without a working program: the archive is checked and
// unpacked into a staging folder beside the program first, and only then is
// the executable set aside and the staged files moved into place. Any failure
// after that puts every file back.
class UpdateInstaller {
public:
    static constexpr char OldFileSuffix[] = ".bak";

    enum class Outcome {
        Installed, // the new files are in place, the old executable is the ".bak" copy
        Failed,    // refused or failed; the program folder is as it was
        Cancelled, // stopped before anything in the program folder changed
    };

    // cancelled is asked while unpacking; it is not asked once the program
    // folder starts to change, because the moves must run to their end.
    UpdateInstaller(QString exeFileName, qint64 maxUnpackedBytes, std::function<bool()> cancelled);

    Outcome install(const QByteArray& archive) const;

    static QString oldCopyPath(const QString& exeFileName);
    // Deletes the ".bak" copy left by the previous update; true when there was
    // one and it is gone.
    static bool removeOldCopy(const QString& exeFileName);

private:
    bool isCancelled() const;
    bool stage(const QByteArray& archive, const QString& stagingFolder) const;
    bool moveIntoPlace(const QString& stagingFolder) const;
    bool setExecutableAside(InstallJournal& journal) const;
    bool placeFolder(const QString& target, InstallJournal& journal) const;
    bool placeFile(const QString& staged, const QString& target, const QString& replacedFolder,
                   InstallJournal& journal) const;
    bool keepsExecutePermission() const;

    QString exeFileName_;
    qint64 maxUnpackedBytes_;
    std::function<bool()> cancelled_;
};
