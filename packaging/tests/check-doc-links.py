#!/usr/bin/env python3
"""Every relative link of the user guide (README.md and docs/*.md) leads to a file that exists, and a link
to a heading (#name) to a heading of that page, as GitHub names headings. Links inside code are text, not
links, and are left alone.

Usage: check-doc-links.py SOURCE_DIR
"""
import glob
import os
import re
import sys

LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(([^()\s]+)(?:\s+\"[^\"]*\")?\)")
FENCE = re.compile(r"^(```|~~~)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")


def prose(text):
    """The text outside fenced code blocks, with inline code spans blanked out; line breaks are kept, so
    that a position still tells its line, and a link may wrap over lines as in the pages."""
    lines = []
    inside = False
    for line in text.split("\n"):
        if FENCE.match(line.lstrip()):
            inside = not inside
            lines.append("")
        else:
            lines.append("" if inside else line)
    return re.sub(r"`[^`]*`", lambda m: "``" + "\n" * m.group(0).count("\n"), "\n".join(lines))


def slug(heading):
    """GitHub's anchor of a heading: lower case, punctuation dropped, blanks turned into hyphens."""
    text = re.sub(r"<[^>]+>", "", heading)  # tags such as <sub> are markup, their text stays
    text = re.sub(r"`", "", text).lower()
    return "".join(c for c in text if c.isalnum() or c in " -_").replace(" ", "-")


def anchors(path):
    """The anchors of a page's headings; code spans in a heading count as their text, as on GitHub."""
    seen = {}
    result = set()
    with open(path, encoding="utf-8") as page:
        text = page.read()
    # Headings are found outside code; their text, code spans included, is taken from the page itself.
    for number, line in enumerate(prose(text).split("\n")):
        if not HEADING.match(line):
            continue
        name = slug(HEADING.match(text.split("\n")[number]).group(1))
        count = seen.get(name, 0)
        seen[name] = count + 1
        result.add(name if count == 0 else f"{name}-{count}")
    return result


def main():
    source = os.path.abspath(sys.argv[1])
    pages = [os.path.join(source, "README.md")] + sorted(glob.glob(os.path.join(source, "docs", "*.md")))
    problems = []
    checked = 0
    for page in pages:
        with open(page, encoding="utf-8") as f:
            text = prose(f.read())
        for match in LINK.finditer(text):
            target = match.group(1)
            number = text.count("\n", 0, match.start()) + 1
            if re.match(r"^[a-z][a-z0-9+.-]*:", target):  # https:, mailto: and the like
                continue
            checked += 1
            where = f"{os.path.relpath(page, source)}:{number}: {target}"
            path, _, fragment = target.partition("#")
            file = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
            if not os.path.exists(file):
                problems.append(f"{where}: no such file")
                continue
            if os.path.relpath(file, source).startswith(".."):
                problems.append(f"{where}: leads out of the source tree")
                continue
            if fragment:
                if not file.endswith(".md"):
                    problems.append(f"{where}: a heading in a file that is not a page")
                elif fragment not in anchors(file):
                    problems.append(f"{where}: no heading #{fragment} in {os.path.relpath(file, source)}")
    for problem in problems:
        print("FAIL:", problem)
    if checked == 0:
        print("FAIL: no links found")
        return 1
    print(f"{checked} links checked")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
