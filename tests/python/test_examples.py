"""The Python examples of docs/api.md, run as they stand there, and the plotting example script."""

import os
import re
import subprocess
import sys

import matplotlib.image

SOURCE = os.environ["ATLAS_SOURCE_DIR"]


def run_python(arguments, folder):
    return subprocess.run([sys.executable, *arguments], cwd=folder, capture_output=True, text=True, check=False)


def run_page_example(index, folder):
    """The api page's Python block `index` run in folder, beside a link to data/; its output lines."""
    with open(os.path.join(SOURCE, "docs", "api.md"), encoding="utf-8") as page:
        blocks = re.findall(r"```python\n(.*?)```", page.read(), re.S)
    assert len(blocks) == 3
    (folder / "example.py").write_text(blocks[index])
    (folder / "data").symlink_to(os.path.join(SOURCE, "data"))
    run = run_python(["example.py"], folder)
    assert run.returncode == 0, run.stderr
    return run.stdout.splitlines()


def test_the_python_example_of_the_api_page_runs_as_written(tmp_path):
    lines = run_page_example(0, tmp_path)
    assert lines[0].startswith("251 subareas;")
    assert lines[2].startswith("route: [")
    assert lines[-1] == 'Error: cannot read map image "nothere.png": no such file; no spatial network is built.'
    assert (tmp_path / "network.json").read_text().startswith('{"subareas": [\n')


def test_the_rooms_example_of_the_api_page_runs_as_written(tmp_path):
    lines = run_page_example(1, tmp_path)
    counts = re.fullmatch(r"(\d+) rooms, (\d+) doors", lines[0])
    assert counts, lines[0]
    rooms = lines[1:-2]
    assert len(rooms) == int(counts[1]) > 1
    assert rooms[0].startswith("room 1: ") and any(": corridor, " in line for line in rooms)
    assert re.fullmatch(r"the route passes rooms \[\d+(, \d+)+\]", lines[-2]), lines[-2]
    assert lines[-1].startswith("doors too narrow for the robot: [")


def test_the_shortest_path_example_of_the_api_page_runs_as_written(tmp_path):
    lines = run_page_example(2, tmp_path)
    assert re.fullmatch(r"\d+ waypoints, \d+\.\d m, \d+\.\d s through \d+ subareas", lines[0]), lines[0]
    assert re.fullmatch(r"at \(50\.2, 10\): subarea \d+, \d\.\d\d m from the nearest wall", lines[1]), lines[1]
    assert re.fullmatch(r"east from there: \d+\.\d\d m to a wall", lines[2]), lines[2]
    assert lines[3] == "no path: the start lies in no subarea of the network (start_outside)"


def test_the_plotting_example_draws_the_network_and_a_route_into_a_png(tmp_path):
    script = os.path.join(SOURCE, "examples", "plot_network.py")
    default_map = os.path.join(SOURCE, "data", "atlas.png")
    run = run_python([script, default_map, "network.png", "--route", "50.2,10:54.5,20"], tmp_path)
    assert run.returncode == 0, run.stderr
    picture = matplotlib.image.imread(tmp_path / "network.png")
    assert picture.shape[0] > 500 and picture.shape[1] > 800
    # Route red beside the subareas' fill and the links' blue.
    red = (picture[:, :, 0] > 0.7) & (picture[:, :, 1] < 0.3) & (picture[:, :, 2] < 0.3)
    assert red.sum() > 100

    run = run_python([script, default_map, "none.png", "--route=-5,-5:50.2,10"], tmp_path)
    assert run.returncode == 1 and run.stderr == "no route: the start lies in no subarea of the network\n"
    run = run_python([script, "nothere.png", "none.png"], tmp_path)
    assert run.returncode == 2 and "nothere.png" in run.stderr
    assert not (tmp_path / "none.png").exists()
