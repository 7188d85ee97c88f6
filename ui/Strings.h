#pragma once

#include <QFile>
#include <QString>

#include <string>
#include <string_view>

namespace nfo::ui {

/// UTF-8 bytes of the program's own texts, as Qt shows them.
inline QString Utf8Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// A path's bytes as the file system holds them, for a name the desktop shows,
/// and back: file names need not be UTF-8.
inline std::string FileNameBytes(const QString& name)
{
    return QFile::encodeName(name).toStdString();
}

inline QString FileNameText(const std::string& name)
{
    return QFile::decodeName(QByteArray::fromStdString(name));
}

} // namespace nfo::ui
