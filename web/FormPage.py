#!/usr/bin/env python3
"""Writes the page's form from the main window's form (TForm1.ui): the inner
tabs of "Make NFO Files" with their group boxes, labels, editors and buttons,
in the form's order and with its texts, and its command row. Element ids are
the form's object names, which the module's field table (app/FormFields.h)
binds by.

    FormPage.py TForm1.ui TFRM_ASCII.ui index.html.in index.html
"""
import html
import sys
import xml.etree.ElementTree as ElementTree

# What the browser cannot do: the banner fonts' gallery (no libcaca), the
# hidden default button, the preview window (the sheet is always beside the
# form) and the views the desktop keeps out of sight.
LeftOut = {'ButtonGallery', 'Button1', 'BitBtn5', 'Memo1'}


def prop(widget, name):
    node = widget.find(f"./property[@name='{name}']")
    if node is None or len(node) == 0:
        return None
    value = node[0]
    if value.tag == 'rect':
        return tuple(int(value.find(k).text) for k in ('x', 'y', 'width', 'height'))
    return value.text or ''


def title_of(widget):
    node = widget.find("./attribute[@name='title']/string")
    return node.text if node is not None else None


def children(widget):
    return [w for w in widget.findall('./widget') if w.get('name') not in LeftOut]


AccessKeys = set()


def caption(text):
    """A caption with its accelerator: the letter after "&" underlined and
    given as the access key, unless an earlier caption has that key (the
    window's "&Save Settings" and "&Start")."""
    if '&' not in text:
        return html.escape(text), None
    before, after = text.split('&', 1)
    key = after[:1]
    if key.lower() in AccessKeys:
        return html.escape(before + after), None
    AccessKeys.add(key.lower())
    return f'{html.escape(before)}<span class="key">{html.escape(key)}</span>{html.escape(after[1:])}', key.lower()


def attr(name, value):
    return f' {name}="{html.escape(value)}"' if value else ''


def tip(widget):
    return attr('title', prop(widget, 'toolTip'))


class TForm:
    def __init__(self, root):
        self.root = root
        self.labels = {}  # editor name -> label name
        for label in root.iter('widget'):
            if label.get('class') == 'QLabel' and prop(label, 'buddy'):
                self.labels[prop(label, 'buddy')] = label.get('name')

    def radio_on(self, group, siblings):
        """The radio button that sits on the top edge of `group` as its caption."""
        gx, gy, gw, _ = prop(group, 'geometry')
        for radio in siblings:
            if radio.get('class') != 'QRadioButton':
                continue
            x, y, _, h = prop(radio, 'geometry')
            if y < gy < y + h and gx <= x < gx + gw:
                return radio
        return None

    def radio(self, radio, parent):
        name = radio.get('name')
        text, key = caption(prop(radio, 'text'))
        checked = ' checked' if prop(radio, 'checked') == 'true' else ''
        return (f'<input type="radio" id="{name}" name="{parent.get("name")}"{attr("accesskey", key)}{checked}>'
                f'<label for="{name}">{text}</label>')

    def editor_label(self, name, named_by):
        """The label of an editor: its buddy, or else what holds it."""
        if name in self.labels:
            return ''
        return attr('aria-labelledby', named_by)

    def widget(self, widget, parent, named_by, siblings):
        kind = widget.get('class')
        name = widget.get('name')
        hidden = ' hidden' if prop(widget, 'visible') == 'false' else ''
        disabled = ' disabled' if prop(widget, 'enabled') == 'false' else ''
        if kind == 'QGroupBox':
            radio = self.radio_on(widget, siblings)
            title = prop(widget, 'title')
            if radio is not None:
                legend = f'<legend id="{name}-legend">{self.radio(radio, parent)}</legend>'
                inner_name = f'{name}-legend'
                mode = f' data-mode="{radio.get("name")}"'
            elif title:
                legend = f'<legend id="{name}-legend">{html.escape(title)}</legend>'
                inner_name = f'{name}-legend'
                mode = ''
            else:
                legend, inner_name, mode = '', named_by, ''
            inner = self.container(widget, inner_name)
            return f'<fieldset id="{name}"{mode}{disabled}>{legend}{inner}</fieldset>'
        if kind == 'QRadioButton':
            return ''  # in the legend of its group box
        if kind == 'QLabel':
            text = html.escape(prop(widget, 'text'))
            if prop(widget, 'buddy'):
                return f'<label id="{name}" for="{prop(widget, "buddy")}">{text}</label>'
            return f'<p id="{name}" class="note">{text}</p>'
        if kind == 'TCp437LineEdit':
            return (f'<input type="text" id="{name}" class="cp437" spellcheck="false" autocomplete="off"'
                    f'{self.editor_label(name, named_by)}{tip(widget)}{disabled}>')
        if kind == 'QLineEdit':
            if prop(widget, 'focusPolicy') == 'Qt::NoFocus':
                return ''  # the danger markers: the sheet shows where a row is cut
            return (f'<input type="text" id="{name}" readonly{self.editor_label(name, named_by)}{tip(widget)}>')
        if kind == 'TCp437TextEdit':
            wrap = 'off' if prop(widget, 'lineWrapMode') == 'QPlainTextEdit::NoWrap' else 'soft'
            return (f'<textarea id="{name}" class="cp437" spellcheck="false" autocomplete="off" wrap="{wrap}"'
                    f'{self.editor_label(name, named_by)}{tip(widget)}></textarea>')
        if kind == 'QCheckBox':
            text, key = caption(prop(widget, 'text'))
            return (f'<span class="check"><input type="checkbox" id="{name}"{attr("accesskey", key)}>'
                    f'<label for="{name}">{text}</label></span>')
        if kind == 'QComboBox':
            return f'<select id="{name}"{self.editor_label(name, named_by)}{tip(widget)}></select>'
        if kind == 'QPushButton':
            text = prop(widget, 'text')
            markup, key = caption(text)
            # A caption of no words ("...") is named by the label of the editor before it.
            named = ''
            if not any(c.isalnum() for c in text):
                at = siblings.index(widget)
                before = siblings[at - 1].get('name') if at > 0 else ''
                if before in self.labels:
                    named = attr('aria-labelledby', self.labels[before])
            glyph = attr('data-glyph', text) if len(text) == 1 else ''
            return (f'<button type="button" id="{name}"{attr("accesskey", key)}{named}{glyph}{tip(widget)}>'
                    f'{markup}</button>')
        if kind == 'TConsoleView':
            return f'<pre id="{name}" class="console"{tip(widget)}{hidden}></pre>'
        raise SystemExit(f'{name}: no element for a {kind}')

    def container(self, widget, named_by):
        siblings = children(widget)
        return ''.join(self.widget(child, widget, named_by, siblings) for child in siblings)

    def tabs(self):
        control = self.root.find(".//widget[@name='PageControl1']")
        tabs, panels = [], []
        for index, tab in enumerate(children(control)):
            name = tab.get('name')
            text, key = caption(title_of(tab))
            selected = 'true' if index == 0 else 'false'
            tabs.append(f'<button type="button" role="tab" id="tab-{name}" aria-controls="{name}" '
                        f'aria-selected="{selected}" tabindex="{0 if index == 0 else -1}"{attr("accesskey", key)}>'
                        f'{text}</button>')
            panels.append(f'<div role="tabpanel" id="{name}" aria-labelledby="tab-{name}"'
                          f'{"" if index == 0 else " hidden"}>{self.container(tab, f"tab-{name}")}</div>')
        page = title_of(self.root.find(".//widget[@name='MakePage']")).strip()
        return (f'<div role="tablist" id="PageControl1" aria-label="{html.escape(page)}">'
                f'{"".join(tabs)}</div>{"".join(panels)}')

    def commands(self):
        page = self.root.find(".//widget[@name='MakePage']")
        buttons = [w for w in children(page) if w.get('class') == 'QPushButton']
        buttons.sort(key=lambda button: prop(button, 'geometry')[0])
        return ''.join(self.widget(button, page, None, buttons) for button in buttons)


def picker(root):
    """The character picker's dialog: its caption; its buttons are those of
    the Title tab's grid, the same fifteen bytes."""
    title = root.find("./widget/property[@name='windowTitle']/string").text
    group = root.find(".//widget[@class='QGroupBox']/property[@name='title']/string").text
    return title, group


def main(form_ui, picker_ui, template, out):
    form = TForm(ElementTree.parse(form_ui).getroot())
    title, group = picker(ElementTree.parse(picker_ui).getroot())
    page = open(template, encoding='utf-8').read()
    page = page.replace('<!-- tabs -->', form.tabs())
    page = page.replace('<!-- commands -->', form.commands())
    page = page.replace('<!-- picker title -->', html.escape(title))
    page = page.replace('<!-- picker group -->', html.escape(group))
    with open(out, 'w', encoding='utf-8') as file:
        file.write(page)


if __name__ == '__main__':
    main(*sys.argv[1:])
