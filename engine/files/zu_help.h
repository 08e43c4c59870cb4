#pragma once
void zu_help_reset();
