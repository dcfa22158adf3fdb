#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <optional>

// Poppler's command-line tools (pdfinfo, pdftoppm, pdftotext), with which
// tests read back the PDF documents the program writes.

inline QString popplerToolPath(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// What the tool writes on standard output; none when it is missing or fails.
inline std::optional<QByteArray> runPopplerTool(const char* name, const QStringList& arguments) {
    const QString program = popplerToolPath(name);
    if (program.isEmpty()) {
        return std::nullopt;
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

// The text of pages first to last (from 1) as pdftotext reads it.
inline QString pdfText(const QString& path, int first, int last) {
    return QString::fromUtf8(
        runPopplerTool("pdftotext",
                       {QStringLiteral("-f"), QString::number(first), QStringLiteral("-l"),
                        QString::number(last), path, QStringLiteral("-")})
            .value_or(QByteArray()));
}
