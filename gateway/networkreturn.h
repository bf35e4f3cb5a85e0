#pragma once

class ReconnectPolicy;

// Makes a waiting reconnect happen at once when Qt reports the network reachable again, where a
// network information backend loads; where none does, the waits run as they are.
void reconnectWhenTheNetworkReturns(ReconnectPolicy &policy);
