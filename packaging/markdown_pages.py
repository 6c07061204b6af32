"""Our Markdown pages as GitHub shows them, for the HTML guides and the installed pages' link check.

The pages are written for GitHub: lists continue with two or three spaces, as CommonMark allows, and
links name headings by the ids GitHub gives them (`#2-找到端口`). cmark-gfm, GitHub's own CommonMark
with its extensions, renders a page's body the way GitHub does; the headings then get GitHub's ids here,
as cmark-gfm gives them none."""

import html
import html.parser
import os
import re
import subprocess
import unicodedata
import urllib.parse

# The extensions GitHub turns on for Markdown files (tasklist aside: no page has a task list).
GFM_EXTENSIONS = ("table", "strikethrough", "autolink", "tagfilter")

# cmark-gfm writes each heading on one line as <hN>...</hN>, without attributes.
HEADING = re.compile(r"<h([1-6])>(.*?)</h\1>")
TAG = re.compile(r"<[^>]*>")


def render_body(cmark, page):
    """The page's body as HTML, its headings carrying GitHub's ids."""
    command = [cmark]
    for extension in GFM_EXTENSIONS:
        command += ["--extension", extension]
    body = subprocess.run(command + [page], check=True, capture_output=True, text=True, encoding="utf-8").stdout
    return add_heading_ids(body)


def heading_slug(text):
    """GitHub's id for a heading's text: lower case, every character but letters, marks, digits, the
    connecting punctuation, spaces and hyphens left out, each space a hyphen."""
    def kept(c):
        category = unicodedata.category(c)
        return c in " -" or category[0] in "LMN" or category == "Pc"

    return "".join(c for c in text.lower() if kept(c)).replace(" ", "-")


def add_heading_ids(body):
    """Gives each heading GitHub's id; a repeated id gets -1, -2 and so on, as on GitHub."""
    seen = {}

    def with_id(match):
        slug = heading_slug(html.unescape(TAG.sub("", match.group(2))))
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        unique = slug if count == 0 else f"{slug}-{count}"
        return f'<h{match.group(1)} id="{html.escape(unique)}">{match.group(2)}</h{match.group(1)}>'

    return HEADING.sub(with_id, body)


def first_heading(body):
    """The text of the page's first heading of the first level, or None."""
    match = re.search(r"<h1[^>]*>(.*?)</h1>", body)
    return html.unescape(TAG.sub("", match.group(1))) if match else None


class References(html.parser.HTMLParser):
    """What a page refers to (its links' and pictures' addresses, in order) and the ids it holds."""

    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.links = []
        self.pictures = []
        self.ids = set()
        self.feed(text)
        self.close()

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        if tag == "a" and attributes.get("href") is not None:
            self.links.append(attributes["href"])
        if tag == "img" and attributes.get("src") is not None:
            self.pictures.append(attributes["src"])
        for name in ("id", "name") if tag == "a" else ("id",):
            if attributes.get(name):
                self.ids.add(attributes[name])

    handle_startendtag = handle_starttag


def split_local(address):
    """(path, fragment) of an address within the pages, both percent-decoded; None for an address
    elsewhere (a scheme, a host, or an absolute path). The path is '' for a fragment alone."""
    parts = urllib.parse.urlsplit(address)
    if parts.scheme or parts.netloc or parts.path.startswith("/"):
        return None
    return urllib.parse.unquote(parts.path), urllib.parse.unquote(parts.fragment)


def resolve(page, path):
    """The file a page's relative path names, normalised."""
    return os.path.normpath(os.path.join(os.path.dirname(page), path))
