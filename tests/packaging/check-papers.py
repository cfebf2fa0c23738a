#!/usr/bin/env python3
"""Checks that the papers agree with what the package installs and with the program's menus.

  check-papers.py SOURCE_DIR

- the README's install list names every installed file (by its path, its file name or a folder
  that holds it) and nothing that is not installed;
- every manual page's SEE ALSO names every other program, and every program has a manual page;
- the AppStream <provides> lists exactly the programs, and the changelog names them;
- the README names every lintian tag the package check accepts;
- the operator's manual's menu table lists exactly the items of the Player window's menus.

Prints one line per disagreement and exits 1 when there is any.
"""

import html
import pathlib
import re
import sys
import xml.etree.ElementTree as ElementTree


def installed_files(source):
    lines = (source / "tests/packaging/installed-files.txt").read_text().splitlines()
    return [line for line in lines if line and not line.startswith("#")]


def readme_install_list(source):
    """The paths the README's "Installing" section lists, as written in backticks."""
    text = (source / "README.md").read_text()
    section = re.search(r"^## Installing\n(.*?)^## ", text, re.S | re.M)
    if not section:
        return None
    block = re.search(r"The package installs, under `/usr`:\n\n((?:[-\s].*\n)+)", section.group(1))
    if not block:
        return None
    return re.findall(r"`([^`]+)`", block.group(1))


def listed_by(entry, path):
    """Whether a README entry names the installed file `path`."""
    if entry.endswith("/"):
        return path.startswith(entry) or ("/" + path).find("/" + entry) >= 0
    return path == entry or path.endswith("/" + entry)


def check_readme(source, files, problems):
    entries = readme_install_list(source)
    if entries is None:
        problems.append("README.md: no install list ('The package installs, under `/usr`:') in 'Installing'")
        return
    for path in files:
        if not any(listed_by(entry, path) for entry in entries):
            problems.append(f"README.md: the install list leaves out {path}")
    for entry in entries:
        if not any(listed_by(entry, path) for path in files):
            problems.append(f"README.md: the install list names {entry}, which the package does not install")


def check_man_pages(source, programs, files, problems):
    for program in programs:
        page = source / "packaging/man" / f"{program}.1.in"
        if f"share/man/man1/{program}.1.gz" not in files or not page.exists():
            problems.append(f"{program} has no manual page installed")
            continue
        text = page.read_text().replace("\\-", "-")
        see_also = re.search(r"^\.SH SEE ALSO\n(.*?)(?=^\.SH |\Z)", text, re.S | re.M)
        named = set(re.findall(r"^\.BR\s+(\S+)\s*\(1\)", see_also.group(1), re.M)) if see_also else set()
        for other in programs:
            if other != program and other not in named:
                problems.append(f"{page.name}: SEE ALSO leaves out {other}(1)")
        for stale in sorted(named - set(programs)):
            if stale.startswith("platterix"):
                problems.append(f"{page.name}: SEE ALSO names {stale}(1), which the package does not install")


def check_appstream(source, programs, problems):
    path = source / "packaging/platterix.metainfo.xml.in"
    root = ElementTree.fromstring(path.read_text())
    provided = sorted(binary.text.strip() for binary in root.iterfind("provides/binary"))
    if provided != sorted(programs):
        problems.append(f"{path.name}: <provides> lists {provided}, the package installs {sorted(programs)}")


def check_changelog(source, programs, problems):
    text = (source / "packaging/changelog.in").read_text()
    for program in programs:
        if program != "platterix" and not re.search(rf"\b{re.escape(program)}\b", text):
            problems.append(f"changelog.in: leaves out {program}")


def check_lintian_claim(source, problems):
    """The README names every lintian tag the package check lets through."""
    script = (source / "tests/packaging/check-install.sh").read_text()
    entries = re.search(r"^accepted_lintian_tags=\((.*?)^\)", script, re.S | re.M)
    tags = re.findall(r'^\s*"([^ :"]+)', entries.group(1), re.M) if entries else []
    readme = (source / "README.md").read_text()
    for tag in tags:
        if f"`{tag}`" not in readme:
            problems.append(f"README.md: does not name the lintian tag {tag}, which the package check accepts")


def caption(text):
    """A menu caption as the manual writes it: without the '&' that marks its key."""
    return text.replace("&&", "\0").replace("&", "").replace("\0", "&")


def code_menu_items(source):
    """(menu, item) for every item the Player window's menus hold, read from their sources."""
    folder = source / "src/collection_window"
    items = set()
    window = (folder / "player_window.cpp").read_text()
    menus = {name: caption(title) for name, title in
             re.findall(r'QMenu\*\s*(\w+)\s*=\s*menuBar\(\)->addMenu\(QStringLiteral\("([^"]+)"\)\)', window)}
    for menu, title in re.findall(r'\baction\((\w+),\s*"\w+",\s*QStringLiteral\("([^"]+)"\)', window):
        items.add((menus.get(menu, menu), caption(title)))
    # The menus' own classes add to the menu they are given (modeMenu: the Mode menu).
    for source_file in sorted(folder.glob("*menu*.cpp")):
        for menu, title in re.findall(r'\b(\w+)Menu\.add(?:Menu|Action)\(QStringLiteral\("([^"]+)"\)\)',
                                      source_file.read_text()):
            items.add((menu.capitalize(), caption(title)))
    return items


def manual_menu_items(source):
    """(menu, item) for every row of the manual's menu table; an empty Menu cell repeats the last."""
    text = (source / "resources/Platterix.HLP.in").read_text()
    table = re.search(r'<a name="menus".*?<table>(.*?)</table>', text, re.S)
    if not table:
        return None
    items = set()
    menu = ""
    for row in re.findall(r"<tr>(.*?)</tr>", table.group(1), re.S):
        cells = [html.unescape(re.sub(r"<[^>]+>", "", cell)).strip()
                 for cell in re.findall(r"<td>(.*?)</td>", row, re.S)]
        if len(cells) < 2:
            continue  # the heading
        menu = cells[0] or menu
        items.add((menu, cells[1]))
    return items


def check_manual_menus(source, problems):
    in_code = code_menu_items(source)
    in_manual = manual_menu_items(source)
    if in_manual is None:
        problems.append("Platterix.HLP.in: no menu table")
        return
    if len(in_code) < 10:
        problems.append(f"the menus' sources gave only {len(in_code)} items: the way they are read is out of date")
    for menu, item in sorted(in_code - in_manual):
        problems.append(f"Platterix.HLP.in: the menu table leaves out {menu} > {item}")
    for menu, item in sorted(in_manual - in_code):
        problems.append(f"Platterix.HLP.in: the menu table lists {menu} > {item}, which no menu holds")


def main():
    if len(sys.argv) != 2:
        print(f"usage: {sys.argv[0]} SOURCE_DIR", file=sys.stderr)
        return 2
    source = pathlib.Path(sys.argv[1])
    files = installed_files(source)
    programs = [path.removeprefix("bin/") for path in files if path.startswith("bin/")]
    problems = []
    check_readme(source, files, problems)
    check_man_pages(source, programs, files, problems)
    check_appstream(source, programs, problems)
    check_changelog(source, programs, problems)
    check_lintian_claim(source, problems)
    check_manual_menus(source, problems)
    for problem in problems:
        print("FAIL:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
