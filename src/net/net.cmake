# Connections to the outside beside the mail sender: the hotel-availability web client.
target_sources(tavolin_core PRIVATE
    net/HotelReply.cpp net/HotelReply.h
    net/HotelService.cpp net/HotelService.h
)
