// The module the page loads: one record, made and exported by the files layer
// exactly as plakarto-cli makes it. Text crosses to JavaScript as UTF-8 (the
// glyphs of the bytes), the files and exports as bytes in a Uint8Array.

#include "web/PageRecord.h"

#include "core/Cp437.h"
#include "files/MarkupText.h"
#include "files/SettingsFile.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

namespace nfo::web {

namespace {

using emscripten::val;

// A copy in JavaScript's own memory, so that it outlives the module's buffer.
val ToBytes(const std::string& bytes)
{
    return val::global("Uint8Array").new_(emscripten::typed_memory_view(bytes.size(), bytes.data()));
}

std::string FromBytes(const val& bytes)
{
    return bytes.as<std::string>();
}

// A result for JavaScript: the bytes, or the message of why there are none
// (page.js turns a string into an Error).
val BytesOrMessage(const TPageResult<std::string>& result)
{
    return result.Error.empty() ? ToBytes(result.Value) : val(result.Error);
}

std::string_view KindName(TSettingsKind kind)
{
    switch (kind) {
    case TSettingsKind::Text:
        return "text";
    case TSettingsKind::Flag:
        return "flag";
    case TSettingsKind::Lines:
        return "lines";
    }
    return "";
}

// The settings keys in their order, for the page to build its fields from.
val SettingsKeyTable()
{
    val keys = val::array();
    for (const TSettingsKey& entry : SettingsKeys) {
        val key = val::object();
        key.set("key", std::string(entry.Key));
        key.set("kind", std::string(KindName(entry.Kind)));
        key.set("limit", entry.ByteLimit);
        key.set("onlyWhenSet", entry.OnlyWhenSet);
        keys.call<void>("push", key);
    }
    return keys;
}

val FormatTable()
{
    val formats = val::array();
    for (const TPageFormat& format : PageFormats()) {
        val entry = val::object();
        entry.set("name", std::string(format.Name));
        entry.set("extension", std::string(format.Extension));
        entry.set("description", std::string(format.Description));
        entry.set("binary", format.Binary);
        formats.call<void>("push", entry);
    }
    return formats;
}

class TRecordBinding {
public:
    std::string Open(const val& bytes, const std::string& name) { return FRecord.OpenSettings(FromBytes(bytes), name); }
    std::string OpenPicture(const val& bytes, const std::string& name)
    {
        return FRecord.OpenPicture(FromBytes(bytes), name);
    }

    val Get(const std::string& key) const
    {
        const std::optional<std::string> value = FRecord.Get(key);
        return value ? val(Cp437TextToUtf8(*value)) : val::null();
    }

    val Set(const std::string& key, const std::string& text)
    {
        const TPageResult<TPageEntry> entered = FRecord.Set(key, text);
        if (!entered.Error.empty())
            return val(entered.Error);
        val result = val::object();
        result.set("text", Cp437TextToUtf8(entered.Value.Bytes));
        result.set("message", entered.Value.Message);
        return result;
    }

    val Export(const std::string& format) { return BytesOrMessage(FRecord.Export(format)); }

    val Sheet() const
    {
        const TPageResult<TPageSheet> sheet = FRecord.Sheet();
        if (!sheet.Error.empty())
            return val(sheet.Error);
        val result = val::object();
        result.set("style", sheet.Value.Style);
        result.set("markup", sheet.Value.Markup);
        val messages = val::array();
        for (const std::string& message : sheet.Value.Messages)
            messages.call<void>("push", message);
        result.set("messages", messages);
        return result;
    }

private:
    TPageRecord FRecord;
};

} // namespace

EMSCRIPTEN_BINDINGS(plakarto)
{
    emscripten::function("settingsKeys", &SettingsKeyTable);
    emscripten::function("formats", &FormatTable);
    // For the page's own style sheet: a font declared in a shadow tree is not used.
    emscripten::function("cellFontFace", &CellFontFaceRule);
    emscripten::class_<TRecordBinding>("Record")
        .constructor<>()
        .function("open", &TRecordBinding::Open)
        .function("openPicture", &TRecordBinding::OpenPicture)
        .function("get", &TRecordBinding::Get)
        .function("set", &TRecordBinding::Set)
        .function("export", &TRecordBinding::Export)
        .function("sheet", &TRecordBinding::Sheet);
}

} // namespace nfo::web
