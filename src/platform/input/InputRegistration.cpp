namespace platform {

void RegisterInputComponents() {}

} // namespace platform
