// Copies of the program that share a desktop and a registry find each other through a local socket.
#pragma once

#include <QString>

// False when another copy has the name already. Otherwise this one answers to it from now on.
bool claim_instance_name(const QString& name);

// Has the copy that holds the name come to the front.
void raise_other_instance();
