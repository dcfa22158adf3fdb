#include "settings/TAppConfig.h"

#include "BuildSettings.h"
#include "base/SettingsFileText.h"

#include <QRegularExpression>
#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <QtEndian>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

const QChar keySeparator = QLatin1Char('\\');

QString organisationName() {
    return QString::fromUtf8(qv::settings::kSettingsOrganisation);
}

QString applicationName() {
    return QString::fromUtf8(qv::settings::kSettingsApplication);
}

// The key that is the store itself: the key path without its trailing backslash.
QString storeKey() {
    return QStringLiteral("Software\\") + organisationName() + keySeparator + applicationName();
}

// Where a full path lives inside the store: the store's own key name for the
// value ("Group/Sub/Name", or just "Name" for a value of the store's key).
std::optional<QString> storeKeyFor(const QString& path) {
    const int position = TAppConfig::lastCharPos(keySeparator, path);
    if (position < 1)
        return std::nullopt;
    const QString key = path.left(position - 1);
    const QString valueName = path.mid(position);
    // A slash would split the name into groups of the store.
    if (valueName.isEmpty() || valueName.contains(QLatin1Char('/')))
        return std::nullopt;

    const QString root = storeKey();
    if (key.compare(root, Qt::CaseInsensitive) == 0)
        return valueName;
    if (!key.startsWith(root + keySeparator, Qt::CaseInsensitive))
        return std::nullopt;

    const QStringList subKeys = key.mid(root.size() + 1).split(keySeparator);
    for (const QString& subKey : subKeys) {
        if (subKey.isEmpty() || subKey.contains(QLatin1Char('/')))
            return std::nullopt;
    }
    return subKeys.join(QLatin1Char('/')) + QLatin1Char('/') + valueName;
}

struct StoredValue {
    TAppConfig::ValueKind kind;
    QByteArray data;
};

QByteArray dwordBytes(quint32 number) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(number, bytes.data());
    return bytes;
}

#ifdef Q_OS_WIN

// The registry keeps the kinds itself: an int becomes a REG_DWORD and reads
// back as an int, a text is a REG_SZ.
std::optional<QVariant> encodeValue(const QByteArray& data, TAppConfig::ValueKind kind) {
    if (kind == TAppConfig::ValueKind::String)
        return QVariant(QString::fromUtf8(data));
    if (data.size() != 4)
        return std::nullopt;
    return QVariant(qFromLittleEndian<qint32>(data.constData()));
}

std::optional<StoredValue> decodeValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
        return StoredValue{TAppConfig::ValueKind::DWord, dwordBytes(quint32(value.toInt()))};
    case QMetaType::QString:
        return StoredValue{TAppConfig::ValueKind::String, value.toString().toUtf8()};
    default:
        return std::nullopt;
    }
}

// Opening the store through QSettings creates its key, so look first.
bool storeExists() {
    HKEY handle = nullptr;
    const std::wstring key = storeKey().toStdWString();
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

std::optional<QVariant> storedValue(const QString& key) {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, organisationName(),
                    applicationName());
    // Only the current user's own values count, never system-wide defaults.
    store.setFallbacksEnabled(false);
    if (store.status() != QSettings::NoError || !store.contains(key))
        return std::nullopt;
    return store.value(key);
}

#else

// A settings file keeps only texts, so a number carries its kind in the
// notation of exported registry files: "dword:" and 8 lower-case hex digits.
const QRegularExpression& dwordNotation() {
    static const QRegularExpression pattern(QStringLiteral("^dword:[0-9a-f]{8}$"));
    return pattern;
}

std::optional<QVariant> encodeValue(const QByteArray& data, TAppConfig::ValueKind kind) {
    if (kind == TAppConfig::ValueKind::String) {
        const QString text = QString::fromUtf8(data);
        // Such a text would read back as a number.
        if (dwordNotation().match(text).hasMatch())
            return std::nullopt;
        return QVariant(text);
    }
    if (data.size() != 4)
        return std::nullopt;
    const quint32 number = qFromLittleEndian<quint32>(data.constData());
    return QVariant(QStringLiteral("dword:%1").arg(number, 8, 16, QLatin1Char('0')));
}

std::optional<StoredValue> decodeValue(const QVariant& value) {
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    if (!dwordNotation().match(text).hasMatch())
        return StoredValue{TAppConfig::ValueKind::String, text.toUtf8()};
    bool parsed = false;
    const quint32 number = text.mid(6).toUInt(&parsed, 16);
    if (!parsed)
        return std::nullopt;
    return StoredValue{TAppConfig::ValueKind::DWord, dwordBytes(number)};
}

// Reading a missing settings file creates nothing.
bool storeExists() {
    return true;
}

// Only the current user's own file counts, never system-wide defaults, and
// only its texts are read: a value of another kind is never made from it.
std::optional<QVariant> storedValue(const QString& key) {
    const QString path =
        QSettings(QSettings::NativeFormat, QSettings::UserScope, organisationName(),
                  applicationName())
            .fileName();
    const std::optional<SettingsFileText> store = SettingsFileText::read(path);
    if (!store || !store->isWellFormed())
        return std::nullopt;
    const std::optional<QString> text = store->text(key);
    if (!text)
        return std::nullopt;
    return QVariant(*text);
}

#endif

} // namespace

QString TAppConfig::getKeyPath() {
    return storeKey() + keySeparator;
}

int TAppConfig::lastCharPos(QChar c, const QString& text) {
    return int(text.lastIndexOf(c)) + 1;
}

bool TAppConfig::writeRegValue(RootKey /*root*/, const QString& path, const QByteArray& data,
                               ValueKind kind) {
    const std::optional<QString> key = storeKeyFor(path);
    if (!key)
        return false;
    const std::optional<QVariant> encoded = encodeValue(data, kind);
    if (!encoded)
        return false;

    QSettings store(QSettings::NativeFormat, QSettings::UserScope, organisationName(),
                    applicationName());
    if (!store.isWritable())
        return false;
    store.setValue(*key, *encoded);
    store.sync();
    return store.status() == QSettings::NoError;
}

std::optional<QByteArray> TAppConfig::readRegValue(RootKey /*root*/, const QString& path,
                                                   ValueKind kind) {
    const std::optional<QString> key = storeKeyFor(path);
    if (!key || !storeExists())
        return std::nullopt;

    const std::optional<QVariant> value = storedValue(*key);
    if (!value)
        return std::nullopt;
    const std::optional<StoredValue> stored = decodeValue(*value);
    if (!stored || stored->kind != kind)
        return std::nullopt;
    return stored->data;
}

bool TAppConfig::writeRegInteger(RootKey root, const QString& path, qint32 number) {
    return writeRegValue(root, path, dwordBytes(quint32(number)), ValueKind::DWord);
}

bool TAppConfig::readRegIntegerTo(RootKey root, const QString& path, qint32& dest) {
    const std::optional<QByteArray> data = readRegValue(root, path, ValueKind::DWord);
    if (!data)
        return false;
    // A shorter value fills only its own bytes of the little-endian number.
    quint8 bytes[4];
    qToLittleEndian(quint32(dest), bytes);
    std::memcpy(bytes, data->constData(), size_t(qMin<qsizetype>(data->size(), 4)));
    dest = qFromLittleEndian<qint32>(bytes);
    return true;
}

qint32 TAppConfig::readRegInteger(RootKey root, const QString& path) {
    qint32 number = 0;
    readRegIntegerTo(root, path, number);
    return number;
}

void TAppConfig::writeBool(const QString& name, bool flag) {
    try {
        writeRegInteger(RootKey::CurrentUser, getKeyPath() + name, flag ? 1 : 0);
    } catch (...) {
        // The caller is never told; the flag simply is not stored.
    }
}

bool TAppConfig::readBool(const QString& name) {
    try {
        return readRegInteger(RootKey::CurrentUser, getKeyPath() + name) == 1;
    } catch (...) {
        return false;
    }
}
