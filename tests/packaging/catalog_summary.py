#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What a software centre would take from the catalog that appstreamcli
compose made: one line a fact, for the packaging tests to check.

Usage: catalog_summary.py SWCATALOG_DIR ORIGIN MEDIA_DIR
"""
import gzip
import os
import sys
import xml.etree.ElementTree as ET

LANG = "{http://www.w3.org/XML/1998/namespace}lang"


def langs(elements):
    return ",".join(sorted(e.get(LANG, "C") for e in elements))


def main(swcatalog, origin, media_dir):
    catalog = os.path.join(swcatalog, "xml", origin + ".xml.gz")
    root = ET.parse(gzip.open(catalog)).getroot()
    for c in root.findall("component"):
        print("component", c.findtext("id"))
        for s in c.findall("summary"):
            print("summary", s.get(LANG, "C"), s.text)
        print("description-langs", langs(c.findall("description")))
        print("developer", c.findtext("developer/name") or "-")
        for i, shot in enumerate(c.findall("screenshots/screenshot"), 1):
            images = shot.findall("image")
            sizes = {t: [f"{im.get('width')}x{im.get('height')}" for im in images if im.get("type") == t]
                     for t in ("source", "thumbnail")}
            stored = all(os.path.isfile(os.path.join(media_dir, im.text)) for im in images)
            print("screenshot", i, shot.get("type", "extra"), "captions=" + langs(shot.findall("caption")),
                  "source=" + ",".join(sizes["source"]), "thumbnails=" + ",".join(sizes["thumbnail"]),
                  "stored=" + ("yes" if stored and images else "no"))
        for icon in c.findall("icon"):
            if icon.get("type") == "cached":
                size = f"{icon.get('width')}x{icon.get('height')}"
                scale = icon.get("scale", "1")
                folder = size if scale == "1" else f"{size}@{scale}"
                path = os.path.join(swcatalog, "icons", origin, folder, icon.text)
                print("icon cached", folder, "stored=" + ("yes" if os.path.isfile(path) else "no"))
            else:
                print("icon", icon.get("type"), icon.text)
        for lang in c.findall("languages/lang"):
            print("language", lang.text, lang.get("percentage"))
        for url in c.findall("url"):
            print("url", url.get("type"), url.text)
        for release in c.findall("releases/release"):
            print("release", release.get("version"), "description-langs=" + langs(release.findall("description")))
        rating = c.find("content_rating")
        if rating is not None:
            values = {a.text for a in rating.findall("content_attribute")}
            print("content-rating", rating.get("type"), "attributes=%d" % len(rating.findall("content_attribute")),
                  "values=" + ",".join(sorted(values)))
        for control in c.findall("supports/control"):
            print("supports control", control.text)
        for length in c.findall("requires/display_length"):
            print("requires display_length", length.get("compare", "ge"), length.text)


if __name__ == "__main__":
    main(*sys.argv[1:])
