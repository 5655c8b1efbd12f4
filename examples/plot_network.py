#!/usr/bin/python3
"""Plots a map's spatial network and a route over it into a PNG with matplotlib.

    PYTHONPATH=build/python examples/plot_network.py data/atlas.png network.png --route 50.2,10:54.5,20

Each kept subarea is filled, its links (the borders a robot of the radius fits through) are
drawn blue, and the route runs from its start (circle) through the middle of every border it
crosses to its goal (square). A map YAML is read at its resolution; --scale is for images.
"""

import argparse
import sys

import matplotlib

matplotlib.use("Agg")  # files only, no display
import matplotlib.pyplot as plt  # noqa: E402  (after the backend is chosen)
from matplotlib.collections import LineCollection, PolyCollection  # noqa: E402

import atlas_loader  # noqa: E402


def point_pair(text):
    """"X1,Y1:X2,Y2" as two points."""
    try:
        start, goal = text.split(":")
        return tuple(float(v) for v in start.split(",")), tuple(float(v) for v in goal.split(","))
    except ValueError:
        raise argparse.ArgumentTypeError(f'"{text}" is not a route X1,Y1:X2,Y2') from None


def plot(network, route, title):
    figure, axes = plt.subplots(figsize=(10, 7))
    outlines = [subarea.outline for subarea in network.subareas]
    axes.add_collection(PolyCollection(outlines, facecolors="#dde8f0", edgecolors="#7f8c99", linewidths=0.3))
    borders = [link.border for subarea in network.subareas for link in subarea.links]
    axes.add_collection(LineCollection(borders, colors="#1f5fbf", linewidths=1.2))
    if route:
        axes.plot(route.points[:, 0], route.points[:, 1], color="#d62728", linewidth=2)
        axes.plot(*route.points[0], "o", color="#d62728")
        axes.plot(*route.points[-1], "s", color="#d62728")
    axes.autoscale_view()
    axes.set_aspect("equal")
    axes.set_xlabel("x (m)")
    axes.set_ylabel("y (m)")
    axes.set_title(title)
    return figure


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("map", help="map image or ROS map YAML")
    parser.add_argument("png", help="the picture to write")
    parser.add_argument("--scale", type=float, default=0.1, help="metres per pixel of an image (default 0.1)")
    parser.add_argument("--radius", type=float, default=0.5, help="robot safety radius in metres (default 0.5)")
    parser.add_argument("--route", type=point_pair, help="a route X1,Y1:X2,Y2 in metres")
    arguments = parser.parse_args()
    try:
        network = atlas_loader.build_network(arguments.map, scale=arguments.scale, radius=arguments.radius)
    except atlas_loader.Error as error:
        print(error, file=sys.stderr)
        return 2
    route = network.find_route(*arguments.route) if arguments.route else None
    if route is not None and not route:
        print(f"no route: {route.problem}", file=sys.stderr)
        return 1
    title = f"{arguments.map}: {len(network.subareas)} subareas at radius {arguments.radius} m"
    plot(network, route, title).savefig(arguments.png, dpi=120)
    return 0


if __name__ == "__main__":
    sys.exit(main())
