#pragma once

#include "files/SettingsFile.h"

#include <string_view>

namespace nfo::app {

/// How a field of the form edits its settings key.
enum class TFieldKind {
    Line,        // a one-line code page 437 editor
    Text,        // a multi-line code page 437 editor
    Flag,        // a check box
    Choice,      // two radio buttons: the editor sets the flag, OffEditor clears it
    Font,        // the choice of a banner font, by name; empty for the shaded band
    PicturePath, // the picture's file name, set by the picture chooser
};

/// The settings key `key` of the key table; a name not in it stops the build.
consteval const TSettingsKey* KeyNamed(std::string_view key)
{
    for (const TSettingsKey& entry : SettingsKeys)
        if (entry.Key == key)
            return &entry;
    throw "no settings key of that name";
}

/// One field of the form: the key it edits and the editor that shows it, by
/// the editor's name in the form (Edit19, Memo5, CC1 ...).
struct TFormField {
    const TSettingsKey* Key;
    std::string_view Editor;
    TFieldKind Kind;
    std::string_view OffEditor = {};
    /// Bytes the editor takes while typing when that is not the key's own limit.
    int OwnTypingLimit = 0;

    /// What a line editor takes while typing; values set otherwise are kept whole.
    int TypingLimit() const { return OwnTypingLimit > 0 ? OwnTypingLimit : Key->ByteLimit; }
};

/// Every field of the form, in the order a loaded file fills them (the title
/// fill is set before the release fill, whose rule reads it).
inline constexpr TFormField FormFields[] = {
    {KeyNamed("OA"), "CC1", TFieldKind::Flag},
    {KeyNamed("Wrap-Words"), "WrapWords", TFieldKind::Flag},
    {KeyNamed("Title-Title"), "Edit1", TFieldKind::Line},
    {KeyNamed("Title-WordAfter"), "Edit4", TFieldKind::Line},
    // A fill is typed or picked as one byte; one a settings file holds may be
    // longer and is repeated whole.
    {KeyNamed("Title-Fill"), "Memo2", TFieldKind::Line, {}, 1},
    {KeyNamed("Release-ProgramName"), "Edit3", TFieldKind::Line},
    {KeyNamed("Release-Fill"), "Edit19", TFieldKind::Line, {}, 1},
    {KeyNamed("Release-Programmer"), "Edit11", TFieldKind::Line},
    {KeyNamed("Release-Language"), "Edit12", TFieldKind::Line},
    {KeyNamed("Release-Protection"), "Edit16", TFieldKind::Line},
    {KeyNamed("Release-Supplied"), "Edit17", TFieldKind::Line},
    {KeyNamed("Release-Pacjaged"), "Edit18", TFieldKind::Line},
    {KeyNamed("Release-EmptyFiled"), "Edit20", TFieldKind::Line},
    {KeyNamed("Release-Version"), "Edit6", TFieldKind::Line},
    {KeyNamed("Release-URL"), "Edit10", TFieldKind::Line},
    {KeyNamed("Release-Date"), "Edit14", TFieldKind::Line},
    {KeyNamed("Release-Type"), "Edit8", TFieldKind::Line},
    {KeyNamed("Release-OS"), "Edit9", TFieldKind::Line},
    {KeyNamed("Release-ByGroup13"), "Edit13", TFieldKind::Line},
    {KeyNamed("Release-Size"), "Edit7", TFieldKind::Line},
    {KeyNamed("Release-Cracker"), "Edit15", TFieldKind::Line},
    {KeyNamed("Information-Title"), "EditDES", TFieldKind::Line},
    {KeyNamed("Install-Title"), "Edit21", TFieldKind::Line},
    {KeyNamed("Greethings-Title"), "Edit25", TFieldKind::Line},
    {KeyNamed("Information-Text"), "Memo5", TFieldKind::Text},
    {KeyNamed("Title-CustomText"), "Memo4", TFieldKind::Text},
    {KeyNamed("Install-Text"), "Memo6", TFieldKind::Text},
    {KeyNamed("Greethings-Text"), "Memo7", TFieldKind::Text},
    {KeyNamed("Diz-Text"), "MemoDiz", TFieldKind::Text},
    {KeyNamed("Title-FileName"), "Edit2", TFieldKind::PicturePath},
    {KeyNamed("Title-Font"), "ComboFont", TFieldKind::Font},
    {KeyNamed("Release-Tools"), "RadioButton3", TFieldKind::Choice, "RadioButton4"},
    {KeyNamed("Title-Text"), "RadioButton1", TFieldKind::Choice, "RadioButton2"},
};

/// The field of `key`, or null when the form has none.
const TFormField* FieldOf(const TSettingsKey& key);

} // namespace nfo::app
