x = 1
if True:
    __tavro_x_0 = 2
    __tavro_x_0 += 10
    print(__tavro_x_0)
print(x)
e = 'outer'
try:
    print([1][3])
except Exception as __tavro_e_1:
    print('caught')
print(e)
def f(n):
    total = 0
    for __tavro_n_2 in [1, 2, 3]:
        total += __tavro_n_2
    i = 0
    while (i < 2):
        __tavro_total_3 = 100
        __tavro_total_3 += i
        i += 1
    i = 5
    while (i < 6):
        total += i
        i += 1
    return (total + n)
print(f(1000))
def g():
    item = 'kept'
    for __tavro_item_4 in ['a', 'b']:
        print((__tavro_item_4 + '!'))
    print(item)
g()
count = 5
def h():
    global count
    print(count)
    count += 1
    if True:
        __tavro_count_5 = 50
        print(__tavro_count_5)
    print(count)
h()
print(count)