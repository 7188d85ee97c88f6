#pragma once

// A strict reader of the HTML and SVG the exports write, for the harnesses:
// elements of the names given only, attributes quoted, every "&" an entity of
// the four the exports escape with, no ">" in text, elements closed in order.
// What the input's bytes could turn into markup fails to read.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nfo::fuzz {

struct TMarkupNode {
    std::string Name; // empty for text
    std::string Text; // text, its entities read
    std::vector<std::pair<std::string, std::string>> Attributes;
    std::vector<std::unique_ptr<TMarkupNode>> Children;

    /// The value of attribute `name`, or null.
    const std::string* Attribute(std::string_view name) const
    {
        for (const auto& [key, value] : Attributes)
            if (key == name)
                return &value;
        return nullptr;
    }

    /// The text of the node and everything inside it.
    std::string AllText() const
    {
        std::string text = Text;
        for (const auto& child : Children)
            text += child->AllText();
        return text;
    }

    /// Calls `visit(node)` for this node and every node inside it, in order.
    template <typename F>
    void Visit(F&& visit) const
    {
        visit(*this);
        for (const auto& child : Children)
            child->Visit(visit);
    }
};

[[noreturn]] inline void MarkupFault(const char* what, std::string_view markup, std::size_t at)
{
    const std::size_t from = at > 60 ? at - 60 : 0;
    const std::string_view near = markup.substr(from, 120);
    std::fprintf(stderr, "markup at byte %zu: %s, near \"%.*s\"\n", at, what, static_cast<int>(near.size()),
                 near.data());
    std::abort();
}

class TMarkupReader {
public:
    /// `voidElements` take no closing tag (HTML's meta); a prolog "<?...?>"
    /// and "<!DOCTYPE html>" are taken at the start.
    TMarkupReader(std::string_view markup, std::initializer_list<std::string_view> elements,
                  std::initializer_list<std::string_view> voidElements = {})
        : FMarkup(markup)
        , FElements(elements)
        , FVoid(voidElements)
    {
    }

    /// The document as the children of a node without a name.
    std::unique_ptr<TMarkupNode> Read()
    {
        auto root = std::make_unique<TMarkupNode>();
        std::vector<TMarkupNode*> open{root.get()};
        Skip("<?xml ", "?>\n");
        Skip("<!DOCTYPE html>", "\n");
        while (FPos < FMarkup.size()) {
            if (FMarkup[FPos] != '<') {
                auto text = std::make_unique<TMarkupNode>();
                text->Text = ReadText('<');
                open.back()->Children.push_back(std::move(text));
                continue;
            }
            ++FPos;
            if (Peek('/')) {
                ++FPos;
                const std::string name = ReadName();
                Expect('>');
                if (open.size() < 2 || open.back()->Name != name)
                    MarkupFault("a closing tag of no open element", FMarkup, FPos);
                open.pop_back();
                continue;
            }
            auto element = std::make_unique<TMarkupNode>();
            element->Name = ReadName();
            if (!Contains(FElements, element->Name))
                MarkupFault("an element the exports do not write", FMarkup, FPos);
            while (Peek(' ')) {
                ++FPos;
                std::string key = ReadName();
                Expect('=');
                Expect('"');
                std::string value = ReadText('"');
                Expect('"');
                element->Attributes.emplace_back(std::move(key), std::move(value));
            }
            const bool closed = Peek('/') || Contains(FVoid, element->Name);
            if (Peek('/'))
                ++FPos;
            Expect('>');
            TMarkupNode* node = element.get();
            open.back()->Children.push_back(std::move(element));
            if (!closed)
                open.push_back(node);
        }
        if (open.size() != 1)
            MarkupFault("an element is not closed", FMarkup, FPos);
        return root;
    }

private:
    static bool Contains(const std::vector<std::string_view>& names, std::string_view name)
    {
        for (std::string_view known : names)
            if (known == name)
                return true;
        return false;
    }

    bool Peek(char c) const { return FPos < FMarkup.size() && FMarkup[FPos] == c; }

    void Expect(char c)
    {
        if (!Peek(c))
            MarkupFault("a tag is not as the exports write tags", FMarkup, FPos);
        ++FPos;
    }

    void Skip(std::string_view start, std::string_view end)
    {
        if (!FMarkup.substr(FPos).starts_with(start))
            return;
        const std::size_t found = FMarkup.find(end, FPos);
        if (found == std::string_view::npos)
            MarkupFault("a prolog is not closed", FMarkup, FPos);
        FPos = found + end.size();
    }

    std::string ReadName()
    {
        const std::size_t start = FPos;
        while (FPos < FMarkup.size() && (std::isalnum(static_cast<unsigned char>(FMarkup[FPos])) ||
                                         FMarkup[FPos] == '-' || FMarkup[FPos] == ':'))
            ++FPos;
        if (FPos == start)
            MarkupFault("a tag without a name", FMarkup, FPos);
        return std::string(FMarkup.substr(start, FPos - start));
    }

    // Text up to `end` (or the end of the document for '<'), its entities read.
    std::string ReadText(char end)
    {
        std::string text;
        while (FPos < FMarkup.size() && FMarkup[FPos] != end) {
            const char c = FMarkup[FPos];
            if (c == '<' || c == '>')
                MarkupFault("an angle bracket that is not markup", FMarkup, FPos);
            if (c != '&') {
                // Plain text runs long in the embedded font.
                const std::string_view stops = end == '"' ? "<>&\"" : "<>&";
                const std::size_t run = std::min(FMarkup.find_first_of(stops, FPos), FMarkup.size());
                text.append(FMarkup.substr(FPos, run - FPos));
                FPos = run;
                continue;
            }
            bool known = false;
            for (const auto& [entity, character] : Entities)
                if (FMarkup.substr(FPos).starts_with(entity)) {
                    text += character;
                    FPos += entity.size();
                    known = true;
                    break;
                }
            if (!known)
                MarkupFault("an ampersand that starts no entity", FMarkup, FPos);
        }
        return text;
    }

    static constexpr std::pair<std::string_view, char> Entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};

    std::string_view FMarkup;
    std::vector<std::string_view> FElements;
    std::vector<std::string_view> FVoid;
    std::size_t FPos = 0;
};

} // namespace nfo::fuzz
