// The least a process can cost: an empty program linked statically, the
// yardstick for kesto's own start-up.
int main() { return 0; }
