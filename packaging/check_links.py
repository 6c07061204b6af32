#!/usr/bin/env python3
"""Checks that an installed folder of pages holds everything its pages refer to.

    check_links.py --cmark CMARK ROOT

For every *.md and *.html below ROOT: each relative link and picture must name a file or folder below
ROOT, and a link to a heading (#id, alone or after a page's path) must find that id in the page it
leads to: in an HTML page an element's id, in a Markdown page the id GitHub gives a heading. Links
with a scheme or a host lead elsewhere and are not followed. Prints each broken reference and exits
with 1 when there is one."""

import argparse
import os
import sys

import markdown_pages


class Pages:
    """The pages, each read once: what each refers to and which ids it holds."""

    def __init__(self, cmark):
        self.cmark = cmark
        self.read = {}

    def references(self, page):
        if page not in self.read:
            if page.endswith(".md"):
                text = markdown_pages.render_body(self.cmark, page)
            else:
                with open(page, encoding="utf-8") as file:
                    text = file.read()
            self.read[page] = markdown_pages.References(text)
        return self.read[page]


def is_page(path):
    return path.endswith((".md", ".html"))


def broken_references(cmark, root):
    """Each broken reference below root, as 'PAGE: ADDRESS: why'."""
    root = os.path.abspath(root)
    pages = Pages(cmark)
    found = sorted(
        os.path.join(folder, name) for folder, _, names in os.walk(root) for name in names if is_page(name))
    broken = []
    for page in found:
        references = pages.references(page)
        for address in references.links + references.pictures:
            local = markdown_pages.split_local(address)
            if local is None:
                continue
            path, fragment = local
            target = markdown_pages.resolve(page, path) if path else page
            shown = os.path.relpath(page, root)
            if os.path.commonpath([root, target]) != root:
                broken.append(f"{shown}: {address}: leads out of {root}")
            elif not os.path.exists(target):
                broken.append(f"{shown}: {address}: no such file")
            elif fragment and is_page(target) and fragment not in pages.references(target).ids:
                broken.append(f"{shown}: {address}: no heading #{fragment} in {os.path.relpath(target, root)}")
    return broken


def main():
    parser = argparse.ArgumentParser(description="Checks the links and pictures of the pages below a folder.")
    parser.add_argument("--cmark", required=True, help="the cmark-gfm program")
    parser.add_argument("root")
    arguments = parser.parse_args()
    if not os.path.isdir(arguments.root):
        sys.exit(f"check_links.py: no folder {arguments.root}")
    broken = broken_references(arguments.cmark, arguments.root)
    for reference in broken:
        print(reference)
    if broken:
        sys.exit(1)


if __name__ == "__main__":
    main()
