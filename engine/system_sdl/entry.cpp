// The process entry point belongs to the engine; the application defines quarn_main.
int quarn_main(int argc, char** argv);

int main(int argc, char** argv) { return quarn_main(argc, argv); }
