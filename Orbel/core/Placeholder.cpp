namespace orbel { int placeholder() { return 0; } }
