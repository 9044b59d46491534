#pragma once
// Whether the job in the save can be played: a trailer template for its name, cities for
// its ends, and a finite positive distance and reward. A job that cannot is treated as no
// job, and left in the save as it is until the player takes another.
#include <string>

namespace game::SavedJob {

// True when a job is saved (`Prefs.Job.JobID` not 0) and it can be played.
bool InProgress();
// Empty when the saved job can be played, otherwise what is wrong with it.
std::string Problem();
// InProgress, saying once per saved job (in the log) why a saved job is not played.
bool InProgressReported();

} // namespace game::SavedJob
