#!/usr/bin/env python3
"""Builds the kit's MSI: stages the kit with `cmake --install` (the install() rules the ZIP is
packed from), lists every staged file as a component of its own in a WiX fragment, and has
wixl build the package from installer/kit.wxs and that fragment.

  make_msi.py --cmake CMAKE --wixl WIXL --build BUILD_DIR --version X.Y.Z --work DIR --out FILE

The fragment's names, which kit.wxs's shortcuts use: a file's Id is its path in the kit with
every character but letters, digits, '_' and '.' made '_' (simulator/panel.exe is
simulator_panel.exe), its folder's Id the same with "dir_" before it, its component's with
"c_". Component GUIDs are wixl's own, made from the file's place in the installed tree, so
they stay the same from one version to the next.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import uuid
from xml.etree import ElementTree
from xml.sax.saxutils import quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
WIX = "http://schemas.microsoft.com/wix/2006/wi"
# Windows Installer's identifiers: at most 72 characters, a letter or '_' first.
ID_LIMIT = 72


def identifier(path):
    name = re.sub(r"[^A-Za-z0-9_.]", "_", path)
    if not re.match(r"[A-Za-z_]", name):
        name = "_" + name
    return name


def upgrade_code():
    """kit.wxs's upgrade code."""
    product = ElementTree.parse(os.path.join(HERE, "kit.wxs")).find(f"{{{WIX}}}Product")
    return uuid.UUID(product.get("UpgradeCode"))


def product_code(version):
    """The product code of a version: the same for every build of it."""
    return str(uuid.uuid5(upgrade_code(), "product " + version)).upper()


def staged_files(stage):
    """Every file of the staged kit, as paths with '/' relative to it, sorted."""
    found = []
    for folder, dirs, files in os.walk(stage):
        dirs.sort()
        for name in files:
            found.append(os.path.relpath(os.path.join(folder, name), stage).replace(os.sep, "/"))
    return sorted(found)


def fragment(files):
    """The WiX fragment of `files`: their folders under INSTALLDIR, a component for each
    file with the file as its key path, and the group KitFiles of them all."""
    tree = {}
    for path in files:
        node = tree
        for part in path.split("/")[:-1]:
            node = node.setdefault(part + "/", {})
        node[path] = None
    ids = set()

    def claim(name):
        if name in ids or len(name) > ID_LIMIT:
            sys.exit(f"make_msi.py: identifier {name!r} is taken or longer than {ID_LIMIT}")
        ids.add(name)
        return name

    lines = []
    components = []

    def emit(node, prefix, indent):
        # Files first, then folders, each in name order.
        for key in sorted(k for k in node if not k.endswith("/")):
            file_id = claim(identifier(key))
            component = claim("c_" + file_id)
            components.append(component)
            lines.append(f'{indent}<Component Id="{component}" Guid="*">')
            lines.append(f'{indent}  <File Id="{file_id}" Name={quoteattr(key.split("/")[-1])} '
                         f'Source={quoteattr(key)} KeyPath="yes"/>')
            lines.append(f"{indent}</Component>")
        for key in sorted(k for k in node if k.endswith("/")):
            path = prefix + key[:-1]
            lines.append(f'{indent}<Directory Id="{claim("dir_" + identifier(path))}" '
                         f'Name={quoteattr(key[:-1])}>')
            emit(node[key], path + "/", indent + "  ")
            lines.append(f"{indent}</Directory>")

    emit(tree, "", "      ")
    group = [f'      <ComponentRef Id="{c}"/>' for c in components]
    return "\n".join([
        '<?xml version="1.0" encoding="utf-8"?>',
        "<!-- Made by installer/make_msi.py from the staged kit. -->",
        f'<Wix xmlns="{WIX}">',
        "  <Fragment>",
        '    <DirectoryRef Id="INSTALLDIR">',
        *lines,
        "    </DirectoryRef>",
        '    <ComponentGroup Id="KitFiles">',
        *group,
        "    </ComponentGroup>",
        "  </Fragment>",
        "</Wix>",
        ""])


def run(command, **options):
    done = subprocess.run(command, capture_output=True, text=True, **options)
    if done.returncode != 0:
        sys.exit(f"make_msi.py: {' '.join(command)} failed ({done.returncode}):\n"
                 f"{done.stdout}{done.stderr}")
    return done


def main():
    parser = argparse.ArgumentParser()
    for option in ["--cmake", "--wixl", "--build", "--version", "--work", "--out"]:
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    if not re.fullmatch(r"\d+\.\d+\.\d+", args.version):
        sys.exit(f"make_msi.py: version {args.version!r} is not X.Y.Z")
    work = os.path.abspath(args.work)
    stage = os.path.join(work, "stage")
    shutil.rmtree(stage, ignore_errors=True)
    os.makedirs(stage)
    run([args.cmake, "--install", args.build, "--prefix", stage])
    files = staged_files(stage)
    if not files:
        sys.exit(f"make_msi.py: `cmake --install {args.build}` staged nothing")
    listing = os.path.join(work, "files.wxs")
    with open(listing, "w", encoding="utf-8") as out:
        out.write(fragment(files))
    out_path = os.path.abspath(args.out)
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    partial = out_path + ".part"
    # wixl reads the files' Source paths from its working folder.
    size = sum(os.path.getsize(os.path.join(stage, path)) for path in files)
    done = run([args.wixl, "-a", "x86", "-D", f"Version={args.version}",
                "-D", f"SizeKiB={(size + 1023) // 1024}",
                "-D", f"ProductCode={{{product_code(args.version)}}}", "-o", partial,
                os.path.join(HERE, "kit.wxs"), listing], cwd=stage)
    # wixl says what it could not use only as warnings, and still writes a package.
    warnings = [line for line in (done.stdout + done.stderr).splitlines() if line.strip()]
    if warnings:
        os.unlink(partial)
        sys.exit("make_msi.py: wixl warned:\n" + "\n".join(warnings))
    os.replace(partial, out_path)
    print(f"{out_path}: {len(files)} files, version {args.version}")


if __name__ == "__main__":
    main()
