#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// The text values of a settings file in the form QSettings writes it (an
// INI file), read without ever making a value of another kind. Qt's own
// reader makes whatever kind a value names ("@Variant(...)": a picture, a
// list of anything) for every value of a group as soon as one of them is
// read; a settings file another program or a damaged disk left could so
// cost seconds and hundreds of megabytes at every start. The program keeps
// only texts in its settings; a value of any other kind counts as missing.
class SettingsFileText {
public:
    // A settings file is a few kilobytes.
    static constexpr qint64 maxBytes = qint64(1) << 20;

    // None when the file is missing, cannot be read, is not a regular file
    // or holds more than maxBytes.
    static std::optional<SettingsFileText> read(const QString& path);
    explicit SettingsFileText(const QByteArray& contents);

    // The text of a key named as QSettings names it ("Group/Sub/Name", or
    // "Name" in the file's general group); none when the key is missing or
    // its value is not a single text.
    std::optional<QString> text(const QString& key) const;
    // False where QSettings reports a format error on opening the file: a
    // group's header without its closing bracket.
    bool isWellFormed() const { return wellFormed_; }

private:
    void readSection(const QString& section, const QByteArray& lines);

    QHash<QString, std::optional<QString>> values_;
    bool wellFormed_ = true;
};
