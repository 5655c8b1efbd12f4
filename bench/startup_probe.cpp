// An empty program: startup_bench links it to nothing, to OpenCV's core, or to its image codecs,
// so that the difference of their start-up times is what each library costs to load.
int main() { return 0; }
