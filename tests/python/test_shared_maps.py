"""The module against the command line on real building maps: the network JSON of their map
YAMLs, in the map frame and in the world frame, byte for byte, and the rooms of a map whose room
holds an obstacle. Skipped without ../shared/maps.

A source YAML names the image its project shipped, which the shared folder holds as
NAME.orig.pgm or NAME.orig.png: the YAML is staged beside a link of that name."""

import json
import os
import subprocess

import numpy as np
import pytest

import atlas_loader

SHARED = os.environ.get("ATLAS_SHARED_MAPS", "")
PROGRAM = os.environ["ATLAS_PROGRAM"]
MAPS = ["willow_garage_2010", "depot", "g4s_office"]


def staged_yaml(name, folder):
    source = os.path.join(SHARED, f"{name}.orig.yaml")
    if not os.path.isfile(source):
        pytest.skip(f"the shared maps are not there: no {source}")
    with open(source, encoding="utf-8") as text:
        lines = text.read()
    image = next(line.split(":", 1)[1].strip() for line in lines.splitlines() if line.startswith("image:"))
    shipped = next(os.path.join(SHARED, f"{name}.orig.{kind}") for kind in ("pgm", "png")
                   if os.path.isfile(os.path.join(SHARED, f"{name}.orig.{kind}")))
    (folder / os.path.basename(image)).symlink_to(shipped)
    yaml = folder / f"{name}.yaml"
    yaml.write_text(lines.replace(f"image: {image}", f"image: {os.path.basename(image)}"))
    return str(yaml)


@pytest.mark.parametrize("name", MAPS)
@pytest.mark.parametrize("world_frame", [False, True], ids=["map frame", "world frame"])
def test_a_shared_map_yaml_gives_the_command_lines_network_json(tmp_path, name, world_frame):
    yaml = staged_yaml(name, tmp_path)
    options = ["--world-frame"] if world_frame else []
    run = subprocess.run([PROGRAM, "network", yaml, "--radius", "0.3", "--json", "cli.json", *options],
                         cwd=tmp_path, capture_output=True, text=True, check=False)
    assert run.returncode == 0, run.stderr
    network = atlas_loader.build_network(yaml, radius=0.3, world_frame=world_frame)
    assert network.to_json() == (tmp_path / "cli.json").read_text()
    assert len(network.subareas) > 100


def signed_area(ring):
    x, y = ring[:, 0], ring[:, 1]
    return 0.5 * float(np.sum(x * np.roll(y, -1) - np.roll(x, -1) * y))


def test_the_rooms_of_a_map_with_a_hole_are_the_command_lines_outer_rings_first(tmp_path):
    image = os.path.join(SHARED, "warehouse.png")
    if not os.path.isfile(image):
        pytest.skip(f"the shared maps are not there: no {image}")
    run = subprocess.run([PROGRAM, "rooms", image, "--scale", "0.05", "--radius", "0.3", "--json", "rooms.json"],
                         cwd=tmp_path, capture_output=True, text=True, check=False)
    assert run.returncode == 0, run.stderr
    expected = json.loads((tmp_path / "rooms.json").read_text())["rooms"]
    network = atlas_loader.build_network(image, scale=0.05, radius=0.3)
    assert [[r.outline.tolist()] + [h.tolist() for h in r.holes] for r in network.rooms] == \
        [r["outline"] for r in expected]
    holes = [hole for room in network.rooms for hole in room.holes]
    assert holes, "a room of the warehouse holds an obstacle"
    assert all(signed_area(room.outline) > 0 for room in network.rooms)
    assert all(signed_area(hole) < 0 for hole in holes)
