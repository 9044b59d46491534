namespace platform {
void RegisterUiComponents() {}
}
