#!/usr/bin/env python3
"""Renders the user guides as whole HTML pages, and names the pictures pages show.

    render_guide.py --cmark CMARK --root ROOT html OUTPUT PAGE.md...
    render_guide.py --cmark CMARK --root ROOT pictures PAGE...

`html` writes each page, named guide.LANG.md, as OUTPUT/<its path below ROOT>.html in the template
guide_page.html (the language from its name, the title from its first heading), with links to another
page of the same run turned into links to its HTML, and copies the pictures it shows to the same place
below OUTPUT, so that OUTPUT mirrors ROOT. `pictures` prints, one a line and each once, the path below
ROOT of every picture the pages show. The output depends on the pages alone (no date, no folder of the
machine), so that two builds make the same packages."""

import argparse
import html
import os
import re
import shutil
import string
import sys

import markdown_pages

TEMPLATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "guide_page.html")
ADDRESS = re.compile(r'(<a href=")([^"]*)(")')
# Chinese text has no spaces, but a browser shows the line break of a wrapped paragraph as one: a break
# between two wide characters (CJK ideographs and punctuation, full-width forms) is taken out. Code
# blocks keep their lines.
WIDE = "\u2e80-\u9fff\uf900-\ufaff\ufe30-\ufe4f\uff00-\uffef"
WIDE_BREAK = re.compile(f"(?<=[{WIDE}])\n(?=[{WIDE}])")
CODE_BLOCK = re.compile(r"(<pre\b.*?</pre>)", re.S)


def below_root(root, path):
    relative = os.path.relpath(path, root)
    if relative.startswith(os.pardir + os.sep) or relative == os.pardir:
        sys.exit(f"render_guide.py: {path} is not below {root}")
    return relative


def page_language(page):
    """zh-CN of guide.zh-CN.md: the name's part between its last two dots."""
    parts = os.path.basename(page).split(".")
    if len(parts) < 3 or parts[-1] != "md":
        sys.exit(f"render_guide.py: {page} names no language (guide.LANG.md)")
    return parts[-2]


def local_pictures(page, body):
    """The files of the pictures the page shows, in order, each once."""
    found = []
    for source in markdown_pages.References(body).pictures:
        local = markdown_pages.split_local(source)
        if local and local[0]:
            picture = markdown_pages.resolve(page, local[0])
            if picture not in found:
                found.append(picture)
    return found


def link_to_html(page, rendered, address):
    """The address, leading to the HTML of a page rendered in the same run where it led to its Markdown."""
    local = markdown_pages.split_local(html.unescape(address))
    if not local or not local[0] or markdown_pages.resolve(page, local[0]) not in rendered:
        return address
    path, fragment = address.split("#", 1) if "#" in address else (address, None)
    path = path[: -len(".md")] + ".html"
    return path if fragment is None else f"{path}#{fragment}"


def join_wide_lines(body):
    return "".join(part if part.startswith("<pre") else WIDE_BREAK.sub("", part) for part in CODE_BLOCK.split(body))


def write_html(cmark, root, output, pages):
    with open(TEMPLATE, encoding="utf-8") as file:
        template = string.Template(file.read())
    rendered = set(pages)
    for page in pages:
        body = markdown_pages.render_body(cmark, page)
        title = markdown_pages.first_heading(body)
        if title is None:
            sys.exit(f"render_guide.py: {page} has no heading of the first level for the title")
        body = ADDRESS.sub(lambda m: m.group(1) + link_to_html(page, rendered, m.group(2)) + m.group(3), body)
        body = join_wide_lines(body)
        target = os.path.join(output, below_root(root, page))[: -len(".md")] + ".html"
        os.makedirs(os.path.dirname(target), exist_ok=True)
        document = template.substitute(lang=page_language(page), title=html.escape(title), body=body.rstrip("\n"))
        with open(target, "w", encoding="utf-8", newline="\n") as file:
            file.write(document)
        for picture in local_pictures(page, body):
            copy = os.path.join(output, below_root(root, picture))
            os.makedirs(os.path.dirname(copy), exist_ok=True)
            shutil.copyfile(picture, copy)


def print_pictures(cmark, root, pages):
    printed = set()
    for page in pages:
        for picture in local_pictures(page, markdown_pages.render_body(cmark, page)):
            relative = below_root(root, picture).replace(os.sep, "/")
            if relative not in printed:
                printed.add(relative)
                print(relative)


def main():
    parser = argparse.ArgumentParser(description="Renders the user guides as HTML pages.")
    parser.add_argument("--cmark", required=True, help="the cmark-gfm program")
    parser.add_argument("--root", required=True, help="the folder the pages' paths are taken below")
    commands = parser.add_subparsers(dest="command", required=True)
    html_command = commands.add_parser("html", help="write the pages as HTML below OUTPUT")
    html_command.add_argument("output")
    html_command.add_argument("pages", nargs="+")
    pictures_command = commands.add_parser("pictures", help="print the pictures the pages show")
    pictures_command.add_argument("pages", nargs="+")
    arguments = parser.parse_args()
    root = os.path.abspath(arguments.root)
    pages = [os.path.abspath(page) for page in arguments.pages]
    if arguments.command == "html":
        write_html(arguments.cmark, root, arguments.output, pages)
    else:
        print_pictures(arguments.cmark, root, pages)


if __name__ == "__main__":
    main()
