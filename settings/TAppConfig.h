#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

// The program's persistent settings: named values under one key of the
// current user's settings store. On Windows that store is the registry
// (HKEY_CURRENT_USER\Software\<organisation>\<application>); elsewhere it is
// the per-user settings file of the same organisation and application names.
//
// Paths use the registry's notation: a full path is a key path, a backslash
// and a value name. The key "Software\<organisation>\<application>" is the
// store itself; keys below it ("...\<application>\A\B") are the store's groups
// ("A/B"). Keys outside the store cannot be reached: writing to them fails and
// reading them finds nothing.
//
// The class keeps no state; every operation opens the store, does its work and
// closes it again. Reading never creates the key or the file.
class TAppConfig {
public:
    // Only the current user's hive is reachable.
    enum class RootKey { CurrentUser };

    // The registry's value kinds that the program uses: REG_SZ and REG_DWORD.
    // Values of any other kind are never returned as either of these.
    enum class ValueKind { String, DWord };

    TAppConfig() = default;
    virtual ~TAppConfig() = default;

    // "Software\<organisation>\<application>\", with the trailing backslash.
    static QString getKeyPath();

    // 1-based position of the last occurrence of c in text; 0 if there is none.
    static int lastCharPos(QChar c, const QString& text);

    // Writes the value at the full path. A DWord takes exactly 4 little-endian
    // bytes; a String takes UTF-8 text. Creates the key when it is missing.
    static bool writeRegValue(RootKey root, const QString& path, const QByteArray& data,
                              ValueKind kind);

    // The value's data when it exists with the required kind: 4 little-endian
    // bytes for a DWord, UTF-8 text for a String.
    static std::optional<QByteArray> readRegValue(RootKey root, const QString& path,
                                                  ValueKind kind);

    static bool writeRegInteger(RootKey root, const QString& path, qint32 number);

    // Leaves dest unchanged unless a DWord value was read.
    static bool readRegIntegerTo(RootKey root, const QString& path, qint32& dest);

    // The stored DWord; 0 when the value or its key is missing or of another kind.
    static qint32 readRegInteger(RootKey root, const QString& path);

    // Stores the flag as the number 1 or 0. Failures are not reported.
    static void writeBool(const QString& name, bool flag);

    // True only for a stored number 1; anything else, or any failure, is false.
    static bool readBool(const QString& name);
};
