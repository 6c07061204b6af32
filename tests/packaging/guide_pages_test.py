#!/usr/bin/env python3
"""The user guides' HTML pages and the installed pages' link check, on small pages made for each case.

    PLCBURN_CMARK_GFM=/usr/bin/cmark-gfm PLCBURN_PACKAGING=packaging python3 tests/packaging/guide_pages_test.py

(ctest runs it as guide_pages.)"""

import os
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

PACKAGING = os.environ["PLCBURN_PACKAGING"]
CMARK = os.environ["PLCBURN_CMARK_GFM"]
sys.path.insert(0, PACKAGING)

import check_links  # noqa: E402
import markdown_pages  # noqa: E402


def write_tree(root, files):
    for path, text in files.items():
        target = pathlib.Path(root, path)
        target.parent.mkdir(parents=True, exist_ok=True)
        if isinstance(text, bytes):
            target.write_bytes(text)
        else:
            target.write_text(text, encoding="utf-8")


class HeadingIds(unittest.TestCase):
    def test_ids_are_githubs(self):
        # heading as cmark-gfm writes it | id GitHub gives it
        cases = [
            ("2. 找到端口", "2-找到端口"),
            ("4. PLC的端口设置", "4-plc的端口设置"),
            ("4. The PLC's port settings", "4-the-plcs-port-settings"),
            ("The command line, <code>plcburn.exe</code>", "the-command-line-plcburnexe"),
            ("端口打不开的原因（英文行）", "端口打不开的原因英文行"),
            ("Ports &amp; adapters", "ports--adapters"),
            ("snake_case and kebab-case", "snake_case-and-kebab-case"),
        ]
        for heading, expected in cases:
            with self.subTest(heading=heading):
                self.assertEqual(markdown_pages.add_heading_ids(f"<h2>{heading}</h2>\n"),
                                 f'<h2 id="{expected}">{heading}</h2>\n')

    def test_a_repeated_heading_is_numbered(self):
        body = "<h2>Notes</h2>\n<h3>Notes</h3>\n<h2>Notes</h2>\n"
        self.assertEqual(re.findall(r'id="([^"]*)"', markdown_pages.add_heading_ids(body)),
                         ["notes", "notes-1", "notes-2"])


GUIDES = {
    "docs/guide.zh-CN.md": """# plcburn 使用说明

英文版：[guide.en.md](guide.en.md)，端口见[找到端口](#2-找到端口)，
英文的见[Finding](guide.en.md#2-finding-the-port)。

## 1. 第一次烧写

1. **连接。** 插上转换器。

   ![主窗口](window.png)

   看到主窗口后再继续。
2. **打开。** 选一个程序。

## 2. 找到端口

| 列 | 说明 |
|---|---|
| 打开 | 打开程序 |

## 3. 转换器

转换器的A接PLC的A，
B接PLC的B；接好后
再通电。

    端口：
    完成
""",
    "docs/guide.en.md": """# User guide & more

In Chinese: [guide.zh-CN.md](guide.zh-CN.md#2-找到端口). ![The window](window.png)

## 2. Finding the port

Look at [the README](../README.md).
""",
    "docs/window.png": b"\x89PNG shown by both",
    "docs/other.png": b"\x89PNG shown by neither",
    "README.md": "# Read me\n",
}


class RenderedGuides(unittest.TestCase):
    """Two guides as the build renders them: a whole page each, in their language, beside their picture."""

    def render(self, root, output):
        subprocess.run([sys.executable, os.path.join(PACKAGING, "render_guide.py"), "--cmark", CMARK, "--root", root,
                        "html", output, f"{root}/docs/guide.zh-CN.md", f"{root}/docs/guide.en.md"], check=True)

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.root = os.path.join(folder.name, "repository")
        self.output = os.path.join(folder.name, "bin")
        write_tree(self.root, GUIDES)
        self.render(self.root, self.output)
        self.zh = pathlib.Path(self.output, "docs/guide.zh-CN.html").read_text(encoding="utf-8")
        self.en = pathlib.Path(self.output, "docs/guide.en.html").read_text(encoding="utf-8")

    def test_each_guide_is_a_whole_page_in_its_language(self):
        for page, lang, title in ((self.zh, "zh-CN", "plcburn 使用说明"), (self.en, "en", "User guide &amp; more")):
            with self.subTest(lang=lang):
                self.assertTrue(page.startswith("<!DOCTYPE html>\n"))
                self.assertIn(f'<html lang="{lang}">', page)
                self.assertIn('<meta charset="utf-8">', page)
                self.assertIn(f"<title>{title}</title>", page)
                self.assertIn("<style>", page)
                self.assertTrue(page.rstrip().endswith("</html>"))

    def test_links_between_the_guides_lead_to_their_html(self):
        self.assertIn('<a href="guide.en.html">', self.zh)
        self.assertIn('<a href="guide.en.html#2-finding-the-port">', self.zh)
        self.assertIn('<a href="guide.zh-CN.html#2-%E6%89%BE%E5%88%B0%E7%AB%AF%E5%8F%A3">', self.en)
        # A page not rendered keeps its Markdown.
        self.assertIn('<a href="../README.md">', self.en)

    def test_a_list_item_keeps_its_indented_picture_and_paragraph(self):
        # Indented by three spaces, as GitHub takes it: the picture and the next paragraph belong to the
        # first step, and the second step stays the list's second item.
        steps = re.search(r"<ol>(.*?)</ol>", self.zh, re.S).group(1)
        items = re.findall(r"<li>(.*?)</li>", steps, re.S)
        self.assertEqual(len(items), 2)
        self.assertIn('<img src="window.png" alt="主窗口" />', items[0])
        self.assertIn("看到主窗口后再继续。", items[0])

    def test_a_line_break_between_two_chinese_characters_is_no_space(self):
        # A browser shows a line break as a space, which Chinese text has none of; beside a Latin letter
        # the space stays, and a code block keeps its lines.
        self.assertIn("</a>，英文的见", self.zh)
        self.assertIn("<p>转换器的A接PLC的A，\nB接PLC的B；接好后再通电。</p>", self.zh)
        self.assertIn("端口：\n完成", self.zh)

    def test_tables_and_headings_come_out(self):
        self.assertIn("<table>", self.zh)
        self.assertIn("<th>说明</th>", self.zh)
        self.assertIn('<h2 id="2-找到端口">', self.zh)

    def test_the_pictures_shown_are_copied_and_no_other(self):
        pictures = sorted(p.name for p in pathlib.Path(self.output, "docs").glob("*.png"))
        self.assertEqual(pictures, ["window.png"])
        self.assertEqual(pathlib.Path(self.output, "docs/window.png").read_bytes(), GUIDES["docs/window.png"])

    def test_the_output_depends_on_the_pages_alone(self):
        with tempfile.TemporaryDirectory() as elsewhere:
            root = os.path.join(elsewhere, "another checkout")
            write_tree(root, GUIDES)
            self.render(root, os.path.join(elsewhere, "out"))
            again = pathlib.Path(elsewhere, "out/docs/guide.zh-CN.html").read_text(encoding="utf-8")
        self.assertEqual(again, self.zh)
        self.assertNotIn(self.root, self.zh + self.en)

    def test_the_rendered_guides_pass_the_link_check(self):
        pathlib.Path(self.output, "README.md").write_text("# Read me\n", encoding="utf-8")
        self.assertEqual(check_links.broken_references(CMARK, self.output), [])

    def test_pictures_names_each_picture_the_pages_show_once(self):
        listed = subprocess.run([sys.executable, os.path.join(PACKAGING, "render_guide.py"), "--cmark", CMARK,
                                 "--root", self.root, "pictures", f"{self.root}/docs/guide.zh-CN.md",
                                 f"{self.root}/docs/guide.en.md", f"{self.root}/README.md"],
                                check=True, capture_output=True, text=True).stdout
        self.assertEqual(listed, "docs/window.png\n")


class LinkCheck(unittest.TestCase):
    """Installed trees, each with the one fault it shows, and what the check says of them."""

    # case | the tree's files | the broken references found
    CASES = [
        ("everything found", {
            "README.md": "[a](docs/a.md#a-heading) ![p](docs/p.png) [web](https://example.invalid/x.md) "
                         "[mail](mailto:a@example.invalid) [folder](docs/)\n",
            "docs/a.md": "# A heading\n\n[back](../README.md) [html](g.html#x)\n",
            "docs/p.png": b"png",
            "docs/g.html": '<h2 id="x">X</h2><a href="#x">x</a><a name="y"></a><a href="a.md#a-heading">a</a>',
        }, []),
        ("a missing picture", {
            "docs/a.md": "![gone](gone.png)\n",
        }, ["docs/a.md: gone.png: no such file"]),
        ("a page not installed", {
            "README.md": "[fuzz](fuzz/README.md)\n",
        }, ["README.md: fuzz/README.md: no such file"]),
        ("a link out of the tree", {
            "docs/a.md": "[source](../../src/main.cpp)\n",
            "../src/main.cpp": "",
        }, ["docs/a.md: ../../src/main.cpp: leads out of ROOT"]),
        ("a heading missing from an HTML page", {
            "docs/g.html": '<a href="other.html#nope">x</a>',
            "docs/other.html": '<h2 id="yes">yes</h2>',
        }, ["docs/g.html: other.html#nope: no heading #nope in docs/other.html"]),
        ("a heading missing from a Markdown page", {
            "README.md": "[x](docs/a.md#missing) [self](#nowhere)\n",
            "docs/a.md": "# Present\n",
        }, ["README.md: docs/a.md#missing: no heading #missing in docs/a.md",
            "README.md: #nowhere: no heading #nowhere in README.md"]),
        ("a Chinese heading, percent-encoded", {
            "docs/g.html": '<h2 id="2-找到端口">2. 找到端口</h2>'
                           '<a href="#2-%E6%89%BE%E5%88%B0%E7%AB%AF%E5%8F%A3">a</a>'
                           '<a href="#2-%E6%89%BE%E5%88%B0">b</a>',
        }, ["docs/g.html: #2-%E6%89%BE%E5%88%B0: no heading #2-找到 in docs/g.html"]),
    ]

    def test_cases(self):
        for name, files, expected in self.CASES:
            with self.subTest(case=name), tempfile.TemporaryDirectory() as folder:
                root = os.path.join(folder, "root")
                write_tree(root, files)
                found = check_links.broken_references(CMARK, root)
                self.assertEqual(found, [line.replace("ROOT", root) for line in expected])

    def test_a_broken_reference_fails_the_command(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {"README.md": "![gone](gone.png)\n"})
            run = subprocess.run([sys.executable, os.path.join(PACKAGING, "check_links.py"), "--cmark", CMARK, root],
                                 capture_output=True, text=True)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stdout, "README.md: gone.png: no such file\n")


if __name__ == "__main__":
    unittest.main()
