"""The Python module against the command line: the same networks byte for byte, from a file
and from numpy arrays, the same rooms, the same routes and one-line errors, and the network JSON
read back."""

import concurrent.futures
import gc
import json
import math
import os
import subprocess
import sys

import matplotlib.image
import numpy as np
import pytest

import atlas_loader

SOURCE = os.environ["ATLAS_SOURCE_DIR"]
PROGRAM = os.environ["ATLAS_PROGRAM"]
DEFAULT_MAP = os.path.join(SOURCE, "data", "atlas.png")


def atlas(folder, *arguments):
    """Runs the command line in folder; its status, standard output and standard error."""
    run = subprocess.run([PROGRAM, *arguments], cwd=folder, capture_output=True, text=True, check=False)
    return run.returncode, run.stdout, run.stderr


def cli_json(folder, map_file, *options):
    status, _, err = atlas(folder, "network", map_file, "--json", "cli.json", *options)
    assert status == 0, err
    with open(os.path.join(folder, "cli.json"), encoding="utf-8") as text:
        return text.read()


def default_map_pixels():
    """The default map as an image reader gives it: grey 0 to 1, here back to its 8-bit shades."""
    return np.rint(matplotlib.image.imread(DEFAULT_MAP) * 255).astype(np.uint8)


@pytest.fixture(scope="module")
def default_network():
    return atlas_loader.build_network(DEFAULT_MAP, scale=0.1, radius=0.5)


def test_a_file_gives_the_command_lines_network_json(tmp_path, monkeypatch, default_network):
    assert len(default_network.subareas) == 251
    assert default_network.to_json() == cli_json(tmp_path, DEFAULT_MAP)
    quiet = tmp_path / "library"
    quiet.mkdir()
    monkeypatch.chdir(quiet)
    atlas_loader.build_network(DEFAULT_MAP)
    assert list(quiet.iterdir()) == [], "a library call leaves no wall file"


@pytest.mark.parametrize("pixels", [default_map_pixels, lambda: default_map_pixels() <= 20,
                                    lambda: np.asfortranarray(default_map_pixels())],
                         ids=["grey", "free mask", "column order"])
def test_an_array_of_the_default_map_gives_the_networks_of_its_file(pixels, default_network):
    assert atlas_loader.build_network(pixels(), scale=0.1, radius=0.5).to_json() == default_network.to_json()


def test_subareas_links_and_report_are_plain_values(default_network):
    subarea = default_network.subareas[0]
    assert subarea.outline.dtype == np.float64 and subarea.outline.shape[1] == 2 and len(subarea.outline) >= 3
    ids = {s.id for s in default_network.subareas}
    for link in subarea.links:
        assert link.neighbour in ids
        assert link.border.shape == (2, 2)
    report = default_network.report
    assert report.kept_count == 251 and report.generated_count > 251
    assert report.kept_share == pytest.approx(251 / report.generated_count)
    assert default_network.subarea_at(*report.seed) is not None
    assert default_network.subarea_at(-1, -1) is None
    assert report.scale == 0.1 and not report.from_yaml and report.scale_note == ""
    assert set(report.stage_ms) == {"convert", "decompose", "make_subareas", "farthest_free_point", "keep_reachable"}


def cli_rooms(folder, map_file, *options):
    status, _, err = atlas(folder, "rooms", map_file, "--json", "rooms.json", *options)
    assert status == 0, err
    with open(os.path.join(folder, "rooms.json"), encoding="utf-8") as text:
        return json.load(text)


def rooms_as_json(network):
    """The network's rooms and doors as `atlas rooms --json` lists them."""
    rooms = [{"number": r.number, "kind": r.kind, "area": r.area, "clearance": r.clearance,
              "outline": [r.outline.tolist()] + [hole.tolist() for hole in r.holes],
              "subareas": r.subarea_ids, "doors": r.doors} for r in network.rooms]
    doors = [{"number": d.number, "rooms": list(d.rooms), "position": list(d.position), "width": d.width,
              "linkBorders": [border.tolist() for border in d.link_borders]} for d in network.doors]
    return {"rooms": rooms, "doors": doors}


def test_rooms_and_doors_are_the_command_lines(tmp_path, default_network):
    assert rooms_as_json(default_network) == cli_rooms(tmp_path, DEFAULT_MAP)
    report = default_network.report
    assert report.room_count == len(default_network.rooms) > 1
    assert report.door_count == len(default_network.doors) > 0
    assert {r.kind for r in default_network.rooms} == {"room", "corridor"}
    room = default_network.rooms[0]
    assert room.outline.dtype == np.float64 and room.outline.shape[1] == 2 and len(room.outline) >= 3
    assert all(d.link_borders[0].shape == (2, 2) for d in default_network.doors if d.link_borders)


def test_every_subarea_lies_in_the_one_room_that_lists_it(default_network):
    for subarea in default_network.subareas:
        number = default_network.room_of(subarea.id)
        assert subarea.id in default_network.rooms[number - 1].subarea_ids
    listed = sorted(i for room in default_network.rooms for i in room.subarea_ids)
    assert listed == sorted(s.id for s in default_network.subareas)
    for door in default_network.doors:
        for number in door.rooms:
            assert door.number in default_network.rooms[number - 1].doors
    assert default_network.room_of(-1) is None


def test_rooms_in_a_map_yamls_world_frame_are_those_of_its_map_frame_moved(tmp_path):
    yaml = tmp_path / "map.yaml"
    x, y, yaw = -12.5, 3.25, 0.4
    yaml.write_text(f"image: {DEFAULT_MAP}\nresolution: 0.1\nnegate: 1\norigin: [{x}, {y}, {yaw}]\n")
    world = atlas_loader.build_network(yaml, world_frame=True)
    plain = atlas_loader.build_network(yaml)
    turn = np.array([[math.cos(yaw), -math.sin(yaw)], [math.sin(yaw), math.cos(yaw)]])

    def moved(rows):
        return rows @ turn.T + (x, y)

    assert len(world.rooms) == len(plain.rooms) and len(world.doors) == len(plain.doors)
    for there, here in zip(world.rooms, plain.rooms):
        assert there.area == here.area and there.subarea_ids == here.subarea_ids
        assert np.allclose(there.outline, moved(here.outline), rtol=0, atol=1e-9)
    for there, here in zip(world.doors, plain.doors):
        assert there.width == here.width
        assert np.allclose(there.position, moved(np.array(here.position)), rtol=0, atol=1e-9)
        for a, b in zip(there.link_borders, here.link_borders):
            assert np.allclose(a, moved(b), rtol=0, atol=1e-9)


def test_rooms_and_doors_outlive_the_network_and_a_read_network_has_none(tmp_path):
    network = atlas_loader.build_network(DEFAULT_MAP)
    room, door = network.rooms[-1], network.doors[-1]
    expected = (room.number, room.outline.tolist(), room.subarea_ids, door.rooms, door.width)
    network.save_json(tmp_path / "network.json")
    del network
    gc.collect()
    atlas_loader.build_network(DEFAULT_MAP)  # would reuse the memory of a network the views let go
    assert (room.number, room.outline.tolist(), room.subarea_ids, door.rooms, door.width) == expected
    read = atlas_loader.read_json(tmp_path / "network.json")
    assert read.rooms == [] and read.doors == [] and read.room_of(read.subareas[0].id) is None


def test_a_map_yaml_in_its_world_frame_gives_the_command_lines_json_and_routes(tmp_path):
    yaml = tmp_path / "map.yaml"
    yaml.write_text(f"image: {DEFAULT_MAP}\nresolution: 0.1\nnegate: 1\norigin: [-12.5, 3.25, 0.4]\n")
    world = atlas_loader.build_network(yaml, scale=0.05, world_frame=True)
    assert world.to_json() == cli_json(tmp_path, "map.yaml", "--world-frame")
    assert world.report.scale_note == 'scale 0.05 is ignored: the map YAML "' + str(yaml) + '" gives 0.1 m per pixel.'
    assert world.report.origin == (-12.5, 3.25, 0.4)

    status, out, err = atlas(tmp_path, "route", "map.yaml", "--from", "50.2,10", "--to", "54.5,20")
    assert status == 0, err
    plain = atlas_loader.build_network(yaml)
    route = plain.find_route((50.2, 10), (54.5, 20))
    assert route and f"Route: {' '.join(map(str, route.subarea_ids))}\n" in out
    assert route.points.shape == (len(route.subarea_ids) + 1, 2)
    assert tuple(route.points[0]) == (50.2, 10) and tuple(route.points[-1]) == (54.5, 20)


@pytest.mark.parametrize("start, goal, status", [
    ((50.2, 10), (54, 19), "found"),
    ((10, 10), (50.2, 10), "found"),
    ((50.2, 10), (54.5, 20), "goal_too_close"),
    ((-1, -1), (50.2, 10), "start_outside"),
    ((50.2, 10), (-1, -1), "goal_outside"),
])
def test_shortest_paths_are_the_command_lines(tmp_path, default_network, start, goal, status):
    path = default_network.shortest_path(start, goal)
    assert path.status == status and bool(path) == (status == "found")
    _, out, err = atlas(tmp_path, "route", DEFAULT_MAP, "--from=%r,%r" % start, "--to=%r,%r" % goal,
                        "--shortest", "--json", "-")
    cli = json.loads(out)
    assert path.subarea_ids == cli["subareas"], err
    assert path.points.shape == (len(cli["path"]), 2)
    assert path.points.tolist() == cli["path"]
    if path:
        assert (path.length, path.time, path.problem) == (cli["length"], cli["time"], "")
        assert tuple(path.points[0]) == start and tuple(path.points[-1]) == goal
    else:
        assert path.problem == cli["reason"] and path.length == 0 and path.time == 0


def test_navigation_queries_answer_in_the_frame_of_the_subareas(tmp_path):
    yaml = tmp_path / "map.yaml"
    yaml.write_text(f"image: {DEFAULT_MAP}\nresolution: 0.1\nnegate: 1\norigin: [-12.5, 3.25, 0.4]\n")
    plain = atlas_loader.build_network(yaml)
    world = atlas_loader.build_network(yaml, world_frame=True)
    turn = np.array([[math.cos(0.4), -math.sin(0.4)], [math.sin(0.4), math.cos(0.4)]])

    def moved(point):
        return tuple(turn @ np.asarray(point) + (-12.5, 3.25))

    for point in [(50.2, 10), (10, 10), (30, 45), (-1, -1)]:
        inside = plain.subarea_at(*point)
        near = plain.nearest_point(*point)
        assert world.nearest_point(*moved(point)).subarea_id == near.subarea_id
        assert world.nearest_point(*moved(point)).distance == pytest.approx(near.distance, abs=1e-9)
        assert (near.distance == 0) == (inside is not None) and (inside is None or near.point == point)
        assert world.wall_distance(*moved(point)) == pytest.approx(plain.wall_distance(*point), abs=1e-9)
        ray = plain.raycast(point, (1, 0), 20.0)
        ray_world = world.raycast(moved(point), tuple(turn @ (1, 0)), 20.0)
        assert ray.inside == (inside is not None) == ray_world.inside
        assert ray_world.distance == pytest.approx(ray.distance, abs=1e-9)
        assert ray_world.end == pytest.approx(moved(ray.end), abs=1e-9)
        if ray.hit_wall:
            assert ray.distance < 20.0 and plain.wall_distance(*ray.end) == pytest.approx(0.0, abs=1e-6)
    path = world.shortest_path(moved((50.2, 10)), moved((5, 30)))
    same = plain.shortest_path((50.2, 10), (5, 30))
    assert path.subarea_ids == same.subarea_ids and path.length == pytest.approx(same.length)
    assert np.allclose(path.points, [moved(p) for p in same.points], atol=1e-9)
    with pytest.raises(ValueError):
        plain.raycast((50.2, 10), (0, 0), 1.0)
    read = atlas_loader.parse_json(plain.to_json())
    assert read.shortest_path((50.2, 10), (5, 30)).length <= same.length, "a network read back is for a point"


def test_no_route_is_false_and_says_why(default_network):
    outside = default_network.find_route((-1, -1), (50.2, 10))
    assert not outside and outside.subarea_ids == [] and outside.problem == "the start lies in no subarea of the network"
    with pytest.raises(TypeError):
        default_network.find_route((1, 2, 3), (50.2, 10))


def test_failures_raise_the_line_the_command_line_prints(tmp_path, monkeypatch):
    broken = tmp_path / "broken.yaml"
    broken.write_text("image: map.png\nresolution: -1\n")
    status, _, err = atlas(tmp_path, "network", "broken.yaml")
    assert status == 2
    monkeypatch.chdir(tmp_path)
    with pytest.raises(atlas_loader.Error) as raised:
        atlas_loader.build_network("broken.yaml")
    assert str(raised.value) == err.strip().splitlines()[-1]
    cases = [("nothere.png", {}, 'Error: cannot read map image "nothere.png": no such file; no spatial network is built.'),
             (DEFAULT_MAP, {"scale": 0.0},
              "Error: the map scale must be a finite number of metres per pixel above 0; no spatial network is built.")]
    for map_file, options, line in cases:
        with pytest.raises(atlas_loader.Error) as raised:
            atlas_loader.build_network(map_file, **options)
        assert str(raised.value) == line
    assert issubclass(atlas_loader.Error, RuntimeError)
    for array in [np.zeros((4, 4), np.float64), np.zeros(4, np.uint8), np.zeros((2, 2, 3), np.uint8)]:
        with pytest.raises(ValueError):
            atlas_loader.build_network(array)
    with pytest.raises(atlas_loader.Error):
        atlas_loader.build_network(np.zeros((0, 4), np.uint8))


def test_the_network_json_reads_back_to_the_same_text_and_routes(tmp_path, default_network):
    path = tmp_path / "network.json"
    default_network.save_json(path)
    read = atlas_loader.read_json(path)
    assert read.to_json() == path.read_text()
    assert read.find_route((50.2, 10), (54.5, 20)).subarea_ids == \
        default_network.find_route((50.2, 10), (54.5, 20)).subarea_ids
    assert atlas_loader.parse_json(default_network.to_json()).to_json() == default_network.to_json()
    with pytest.raises(atlas_loader.Error) as raised:
        atlas_loader.parse_json('{"subareas": [{"id": 1}]}')
    assert str(raised.value) == 'cannot read network JSON text: subareas[0]: no member "population"'
    with pytest.raises(atlas_loader.Error):
        default_network.save_json(tmp_path / "no" / "such" / "network.json")


def test_pictures_are_the_views_pictures_and_are_written_whole(tmp_path, default_network):
    default_network.save_json(tmp_path / "network.json")
    status, _, err = atlas(tmp_path, "view", "network.json", "--map", DEFAULT_MAP, "--svg", "cli.svg")
    assert status == 0, err
    read = atlas_loader.read_json(tmp_path / "network.json")
    assert read.to_svg(map=DEFAULT_MAP) == (tmp_path / "cli.svg").read_text()
    with pytest.raises(ValueError):
        read.to_svg()

    route = default_network.find_route((50.2, 10), (54.5, 20))
    svg = default_network.to_svg(routes=[route])
    assert svg.startswith("<?xml") and svg.count('class="route"') == 1 and 'class="seed"' in svg
    assert default_network.to_png().startswith(b"\x89PNG\r\n")
    assert default_network.to_png(tmp_path / "network.png", routes=[route], pixels_per_metre=10) is None
    assert matplotlib.image.imread(tmp_path / "network.png").shape[:2] == (429, 859)
    with pytest.raises(atlas_loader.Error) as raised:
        default_network.to_png(tmp_path / "no" / "network.png")
    assert str(raised.value).startswith('cannot write picture "')

    # The network keeps its own copy of the array it was built from, for its pictures.
    grey = default_map_pixels()
    built = atlas_loader.build_network(grey)
    grey[:] = 255
    assert built.to_svg().count('<polygon class="subarea"') == 251


def test_a_script_that_passes_file_names_and_reads_no_array_runs_without_numpy():
    script = ("import sys, atlas_loader; n = atlas_loader.build_network(sys.argv[1]); "
              "print(len(n.subareas), n.find_route((50.2, 10), (54.5, 20)).cost > 0, 'numpy' in sys.modules)")
    run = subprocess.run([sys.executable, "-c", script, DEFAULT_MAP], capture_output=True, text=True, check=False)
    assert run.returncode == 0, run.stderr
    assert run.stdout == "251 True False\n"


def test_subareas_and_links_outlive_the_network_they_view():
    network = atlas_loader.build_network(DEFAULT_MAP)
    subarea = network.subareas[3]
    link = subarea.links[0]
    expected = (subarea.id, subarea.outline.tolist(), link.neighbour, link.border.tolist())
    del network
    gc.collect()
    atlas_loader.build_network(DEFAULT_MAP)  # would reuse the memory of a network the views let go
    assert (subarea.id, subarea.outline.tolist(), link.neighbour, link.border.tolist()) == expected


def test_builds_in_several_threads_at_once_give_the_networks_of_one():
    expected = atlas_loader.build_network(DEFAULT_MAP).to_json()
    grey = default_map_pixels()
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        builds = [pool.submit(atlas_loader.build_network, DEFAULT_MAP if i % 2 else grey) for i in range(8)]
        assert all(build.result().to_json() == expected for build in builds)
